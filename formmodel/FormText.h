#pragma once

#include <QByteArray>

#include <optional>

// The document text of a form file, from the whole file's bytes: deciphered where they lie,
// without the file's last two characters, and mapped from Windows-1252 to UTF-8. A text that is
// all ASCII takes one pass over the bytes; room reserved beyond their size lets the other
// characters grow in place. Nothing when there are fewer than two characters.
std::optional<QByteArray> formText(QByteArray fileBytes, const QByteArray &key);
