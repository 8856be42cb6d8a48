#pragma once

#include "Cipher.h"
#include "KTAction.h"
#include "KTControl.h"
#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Writes form files: form XML in, an enciphered .ktf out, the way the form tools make them
// (Windows-1252 text, enciphered, two trailing characters). The sample forms and the tests'
// form files are made with it.

// The bytes of a form file of `xml`; a failure when the text has a character the code page lacks.
platform::Result<platform::Outcome, QByteArray> formFileBytes(const QString &xml, const QByteArray &key = kFormFileKey);

// Writes a file the tools made, readable by all, whole or not at all; the message says why not.
platform::Result<> writeMadeFile(const QString &path, const QByteArray &bytes);

// Writes `xml` as a form file; a failure when the text has a character the code page lacks or
// the file cannot be written.
platform::Result<> writeFormFile(const QString &path, const QString &xml, const QByteArray &key = kFormFileKey);

// One action of a FormSpec; a Word or RTF action's template goes in `templateBytes`.
struct FormSpecAction {
    KTAction action;
    std::optional<QByteArray> templateBytes;
};

// A form in a few lines: header elements in the order given ({"Name", "Invoice"}, ...),
// whole control and action records, carried files and an optional logo.
struct FormSpec {
    QList<std::pair<QString, QString>> header;
    QList<KTControl> controls;
    QList<FormSpecAction> actions;
    QList<std::pair<QString, QByteArray>> depends;
    std::optional<QByteArray> logo;
};

// The form document of a spec; binary content is base64 typed with dt:dt.
QString formXml(const FormSpec &spec);

// Text with the five XML special characters escaped.
QString xmlEscaped(const QString &text);

// A control description in a line: ProgID, tab, output mark, and optionally its output property
// and tab name; placed at 240, 360 and 1500 x 300 twips.
inline KTControl formControl(const QString &binding, const QString &tab, const QString &mark,
                             const QString &output = {}, const QString &tabName = QStringLiteral("Page"))
{
    return KTControl{binding,
                     tab,
                     tabName,
                     QStringLiteral("360"),
                     QStringLiteral("240"),
                     QStringLiteral("300"),
                     QStringLiteral("1500"),
                     QString(),
                     QString(),
                     QString(),
                     QString(),
                     output,
                     mark};
}
