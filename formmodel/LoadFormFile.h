#pragma once

#include "Cipher.h"
#include "LoadedForm.h"
#include "Result.h"

#include <QByteArray>
#include <QString>

// Why a form file gave no form to open.
enum class FormLoad {
    Ok,
    Unreadable, // no regular file at the path, or it could not be read
    NotAForm, // the bytes do not decipher to a document with a KT/Form element
    Unnamed, // the form's name is blank, or not one plain file name, so it can have no folder
};

// The form a file holds, or why it holds none (the message says so, for the user). A failure
// comes with what was read: the form without a usable name, or else an empty form whose folder is
// the forms folder.
using FormLoadResult = platform::Result<FormLoad, LoadedForm>;

// Reads a form file into a new LoadedForm. The form's folder is the forms folder, "/", the
// form's name and "/".
FormLoadResult LoadFormFile(const QString &formPath, const QString &formsFolder, const QByteArray &key = kFormFileKey);

// The same over the file's bytes (enciphered, with the two trailing characters).
FormLoadResult LoadFormBytes(const QByteArray &fileBytes, const QString &formsFolder,
                             const QByteArray &key = kFormFileKey);
