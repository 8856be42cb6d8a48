#pragma once

#include <QByteArray>

#include <optional>
#include <string_view>

// The two binary encodings a form file's typed elements use.
enum class BinaryEncoding { None, Base64, Hex };

// The bytes a base64 or hex text stands for; white space between characters is allowed (writers
// break long values into lines). The text ends at the end of the view or at a NUL, whichever
// comes first, so a parser's NUL-terminated text can be given with a bound instead of its length.
// Nothing when the text is not valid in that encoding.
std::optional<QByteArray> decodeBinaryText(std::string_view text, BinaryEncoding encoding);
