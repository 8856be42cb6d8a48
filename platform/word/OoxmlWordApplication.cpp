/*
 * Turns a template path into a new in-memory Word document. It reads the file under a size cap; if
 * the bytes start with the compound-file signature, it converts them through the converter first.
 * The result is parsed as a package and handed to OoxmlDocument::fromTemplate. Every failure
 * returns no document and one message naming only the template's file name.
 */
#include "OoxmlWordApplication.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// The signature of an OLE compound file, the container of legacy binary Word files.
const QByteArray OleSignature = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

} // namespace

OoxmlWordApplication::OoxmlWordApplication(QString documentsFolder, DocumentOpener opener,
                                           LegacyWordConverter::Options converter)
    : m_folder(std::move(documentsFolder)), m_opener(std::move(opener)), m_converter(std::move(converter))
{
}

Result<Outcome, std::unique_ptr<WordDocument>> OoxmlWordApplication::newDocument(const QString &templatePath)
{
    using Made = Result<Outcome, std::unique_ptr<WordDocument>>;
    // Only the file name appears in messages, never the folder path.
    const QString shown = QFileInfo(templatePath).fileName();
    const auto fail = [](const QString &message) { return Made::failure(message); };
    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The Word template \"%1\" cannot be read: %2.").arg(shown, file.errorString()));
    // Checked before readAll, so an oversized file is never loaded; converted bytes are checked
    // later by OoxmlPackage::read itself.
    if (file.size() > OoxmlPackage::MaxArchiveBytes)
        return fail(QStringLiteral("The Word template \"%1\" is too large to open.").arg(shown));
    QByteArray bytes = file.readAll();
    file.close();

    // The format is detected by content, not extension.
    if (bytes.startsWith(OleSignature)) {
        if (!m_converter.available()) {
            return fail(
                QStringLiteral("The Word template \"%1\" is in the old Word format; install LibreOffice to use it.")
                    .arg(shown));
        }
        auto converted = m_converter.convert(templatePath);
        if (!converted) {
            return fail(QStringLiteral("The Word template \"%1\" is in the old Word format and could not be "
                                       "converted: %2.")
                            .arg(shown, converted.message()));
        }
        // From here on, converted bytes take the same path as an OOXML template.
        bytes = std::move(converted).value();
    }

    auto package = OoxmlPackage::read(bytes);
    // Every status but Ok returns. NotZip carries no detail; the other two append the read
    // message.
    switch (package.status()) {
    case OoxmlPackage::ReadStatus::Ok:
        break;
    case OoxmlPackage::ReadStatus::NotZip:
        return fail(QStringLiteral("The Word template \"%1\" is not a Word document.").arg(shown));
    case OoxmlPackage::ReadStatus::Damaged:
        return fail(QStringLiteral("The Word template \"%1\" is damaged: %2.").arg(shown, package.message()));
    case OoxmlPackage::ReadStatus::TooLarge:
        return fail(QStringLiteral("The Word template \"%1\" is too large to open: %2.").arg(shown, package.message()));
    }
    // The parts hold their own copies of the entry data, so the raw archive bytes can be released.
    bytes.clear();

    // completeBaseName drops only the last suffix, so "Letter.v2.dotx" gives "Letter.v2"; a name
    // like ".dotx" gives an empty base, so the name falls back to "Document".
    QString baseName = QFileInfo(templatePath).completeBaseName();
    if (baseName.isEmpty())
        baseName = QStringLiteral("Document");
    auto document = OoxmlDocument::fromTemplate(std::move(package).value(), baseName, m_folder, m_opener);
    if (!document)
        return fail(QStringLiteral("The Word template \"%1\" %2.").arg(shown, document.message()));
    return Made::success(std::move(document).value());
}

} // namespace platform
