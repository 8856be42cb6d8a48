#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

namespace platform {

// Turns a legacy binary Word file into OOXML bytes with LibreOffice run headless. The program is
// injectable so that callers (and tests) decide whether a converter exists.
class LegacyWordConverter {
public:
    struct Options {
        QString program; // empty: no converter is installed
        int timeoutMs = 120000;
    };

    // "soffice" (or "libreoffice") found on PATH, else no program.
    static Options fromPath();

    explicit LegacyWordConverter(Options options);

    bool available() const { return !m_options.program.isEmpty(); }
    // The file converted to `format` (a LibreOffice target such as "docx" or "pdf"), or what went
    // wrong. The wait keeps windows painted and usable, and kills the converter after the
    // time-out.
    Result<Outcome, QByteArray> convert(const QString &path, const QString &format = QStringLiteral("docx")) const;

private:
    Options m_options;
};

} // namespace platform
