#include "FormText.h"

#include "Cipher.h"
#include "Windows1252.h"

std::optional<QByteArray> formText(QByteArray fileBytes, const QByteArray &key)
{
    if (fileBytes.size() < 2)
        return std::nullopt;
    // The last two characters are dropped unread, so they need no deciphering.
    fileBytes.truncate(fileBytes.size() - 2);
    const qsizetype ascii = CipherInPlace(fileBytes.data(), fileBytes.size(), key, CipherDirection::Decipher);
    return windows1252::toUtf8(std::move(fileBytes), ascii);
}
