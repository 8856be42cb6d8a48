#pragma once

#include "Cipher.h"

#include <QByteArray>

#include <optional>

// Turns the bytes of a form file, fed in pieces as they are read, into the document's text as
// UTF-8: deciphered, mapped from Windows-1252, and without the file's last two characters. One
// pass over the bytes; only the result is held in memory.
class FormTextDecoder {
public:
    // `expectedSize`, the file's size when known, lets the result be allocated once.
    explicit FormTextDecoder(const QByteArray &key, qsizetype expectedSize = 0);

    void feed(const char *data, qsizetype size);

    // The text; nothing when fewer than two characters were fed.
    std::optional<QByteArray> finish();

private:
    void release(const char *data, qsizetype size);

    CipherStream m_cipher;
    QByteArray m_text;
    QByteArray m_scratch;
    char m_held[2] = {};
    qsizetype m_heldCount = 0;
};
