#pragma once

#include "Cipher.h"
#include "LoadedForm.h"

#include <QByteArray>
#include <QString>

// Reads a form file into `form`, replacing all it held: 0 when the document has a KT/Form
// element, 1 otherwise (missing, short or unreadable file, text that is not XML). Never fails
// otherwise; callers judge the outcome by a blank form.Name. The form's folder is the forms
// folder, "/", the form's name and "/"; the name is not checked here (see isPlainFileName).
int LoadFormFile(const QString &formPath, const QString &formsFolder, LoadedForm &form,
                 const QByteArray &key = kFormFileKey);

// The same over the file's bytes (enciphered, with the two trailing characters).
int LoadFormBytes(const QByteArray &fileBytes, const QString &formsFolder, LoadedForm &form,
                  const QByteArray &key = kFormFileKey);
