#include "LegacyWordConverter.h"

#include "OoxmlPackage.h"
#include "ProcessWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace platform {

LegacyWordConverter::Options LegacyWordConverter::fromPath()
{
    Options options;
    for (const char *name : {"soffice", "libreoffice"}) {
        options.program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!options.program.isEmpty())
            break;
    }
    return options;
}

LegacyWordConverter::LegacyWordConverter(Options options) : m_options(std::move(options)) { }

Result<Outcome, QByteArray> LegacyWordConverter::convert(const QString &path, const QString &format) const
{
    using Converted = Result<Outcome, QByteArray>;
    if (!available())
        return Converted::failure(QStringLiteral("no converter is installed"));
    QTemporaryDir work;
    if (!work.isValid())
        return Converted::failure(QStringLiteral("no temporary folder could be made: %1").arg(work.errorString()));
    // A fixed input name gives a known output name and keeps odd file names away from the
    // converter's command line; the file's own extension is kept when it is a plain one.
    static const QRegularExpression plainExtension(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
    const QString extension = QFileInfo(path).suffix();
    const QString input = work.filePath(
        QStringLiteral("template.") + (plainExtension.match(extension).hasMatch() ? extension : QStringLiteral("doc")));
    const QString output = work.filePath(QStringLiteral("out/template.") + format);
    if (!QFile::copy(path, input))
        return Converted::failure(QStringLiteral("the file could not be copied for conversion"));
    // Its own profile, so a LibreOffice the user has open does not take the job over.
    const QStringList arguments{
        QStringLiteral("-env:UserInstallation=")
            + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--convert-to"),
        format,
        QStringLiteral("--outdir"),
        work.filePath(QStringLiteral("out")),
        input,
    };
    const ProcessOutcome outcome = startAndWait({.program = m_options.program, .arguments = arguments},
                                                std::chrono::milliseconds(m_options.timeoutMs));
    if (outcome.status == ProcessOutcome::NotStarted)
        return Converted::failure(QStringLiteral("the converter \"%1\" could not be started").arg(m_options.program));
    if (outcome.status == ProcessOutcome::TimedOut)
        return Converted::failure(
            QStringLiteral("the converter did not finish within %1 s").arg(m_options.timeoutMs / 1000));
    QFile result(output);
    // The converter reports some failures only by leaving no output.
    if (outcome.exitCode != 0 || !result.exists())
        return Converted::failure(QStringLiteral("the converter could not read it"));
    if (result.size() > OoxmlPackage::MaxArchiveBytes || !result.open(QIODevice::ReadOnly))
        return Converted::failure(QStringLiteral("the converted file could not be read"));
    return Converted::success(result.readAll());
}

} // namespace platform
