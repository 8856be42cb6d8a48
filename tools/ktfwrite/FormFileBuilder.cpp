/*
 * Turns a FormSpec or ready-made XML into an enciphered form file. formXml builds the document in
 * a fixed element order, using element for escaped text and binaryElement for base64 content typed
 * with the dt prefix declared on the root. formFileBytes adds a line break, encodes to
 * Windows-1252 and enciphers with the key. writeFormFile chains formFileBytes and writeMadeFile,
 * and stops before touching the disk when encoding fails. writeMadeFile writes atomically,
 * readable by group and others.
 */
#include "FormFileBuilder.h"

#include "AtomicFile.h"
#include "Cipher.h"
#include "Windows1252.h"

#include <QFile>

platform::Result<platform::Outcome, QByteArray> formFileBytes(const QString &xml, const QByteArray &key)
{
    using Bytes = platform::Result<platform::Outcome, QByteArray>;
    // encode reports the offending character's position here, and the failure message quotes it.
    qsizetype bad = -1;
    // The two trailing characters are dropped unread by every reader; a line break will do.
    std::optional<QByteArray> text = windows1252::encode(xml + QStringLiteral("\r\n"), &bad);
    if (!text)
        return Bytes::failure(QStringLiteral("character %1 has no Windows-1252 code").arg(bad));
    // The cipher runs over the whole encoded text, the appended line break included.
    return Bytes::success(CipherString(*text, key, CipherDirection::Encipher));
}

platform::Result<> writeMadeFile(const QString &path, const QByteArray &bytes)
{
    // Whole or not at all: a write cut short (a full disk, the file-size limit) leaves no file.
    return platform::writeFileAtomically(path, bytes,
                                         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                             | QFileDevice::ReadOther);
}

platform::Result<> writeFormFile(const QString &path, const QString &xml, const QByteArray &key)
{
    const auto bytes = formFileBytes(xml, key);
    // A text with an unencodable character returns here, so an existing file at path stays as it
    // was.
    if (!bytes)
        return platform::Result<>::failure(bytes.message());
    return writeMadeFile(path, bytes.value());
}

QString xmlEscaped(const QString &text)
{
    // toHtmlEscaped covers &, <, > and " but not the apostrophe, so it is added to make the five.
    return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&apos;"));
}

namespace {

QString element(const QString &name, const QString &text)
{
    return QStringLiteral("<%1>%2</%1>").arg(name, xmlEscaped(text));
}

QString binaryElement(const QString &name, const QByteArray &bytes)
{
    // Base64 output is ASCII, so the Latin-1 conversion loses nothing.
    return QStringLiteral("<%1 dt:dt=\"bin.base64\">%2</%1>").arg(name, QString::fromLatin1(bytes.toBase64()));
}

} // namespace

QString formXml(const FormSpec &spec)
{
    // The dt prefix declared here is the one binaryElement writes, so binary elements stay bound
    // to the datatypes namespace.
    QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n<KT xmlns:dt=\"urn:schemas-microsoft-com:datatypes\">"
                                 "<Form>\n");
    // Header names go in unescaped, so each must already be a valid element name.
    for (const auto &[name, text] : spec.header)
        xml += element(name, text) + u'\n';
    if (spec.logo)
        xml += binaryElement(QStringLiteral("Logo"), *spec.logo) + u'\n';
    xml += QStringLiteral("<GUI>\n<Depends>\n");
    for (const auto &[name, bytes] : spec.depends)
        xml += QStringLiteral("<Depend>%1%2</Depend>\n")
                   .arg(element(QStringLiteral("DependName"), name),
                        binaryElement(QStringLiteral("DependData"), bytes));
    xml += QStringLiteral("</Depends>\n<Controls>\n");
    for (const KTControl &c : spec.controls) {
        xml += QStringLiteral("<Control>");
        // This table fixes the order of a control's children; every field is written, so an empty
        // Tag still yields <Tag></Tag>.
        const std::pair<const char *, const QString *> fields[] = {
            {"Binding", &c.KT_Binding},
            {"Tab", &c.KT_Tab},
            {"TabName", &c.KT_TabName},
            {"TopPos", &c.KT_TopPos},
            {"LeftPos", &c.KT_LeftPos},
            {"ControlHeight", &c.KT_ControlHeight},
            {"ControlWidth", &c.KT_ControlWidth},
            {"Backcolor", &c.KT_Backcolor},
            {"Tag", &c.KT_Tag},
            {"LoadScript", &c.KT_LoadScript},
            {"ClickScript", &c.KT_ClickScript},
            {"OutputProperty", &c.KT_OutputProperty},
            {"OutputMark", &c.KT_OutputMark},
        };
        for (const auto &[name, value] : fields)
            xml += element(QString::fromLatin1(name), *value);
        xml += QStringLiteral("</Control>\n");
    }
    xml += QStringLiteral("</Controls>\n</GUI>\n<Actions>\n");
    for (const FormSpecAction &a : spec.actions) {
        const KTAction &x = a.action;
        xml += QStringLiteral("<Action>");
        xml += element(QStringLiteral("ActionName"), x.KT_ActionName);
        xml += element(QStringLiteral("ActionType"), x.KT_ActionType);
        xml += element(QStringLiteral("ActionHidden"), x.KT_ActionHidden);
        // Template bytes, when present, replace the KT_ActionReference text with base64 content.
        xml += a.templateBytes ? binaryElement(QStringLiteral("ActionReference"), *a.templateBytes)
                               : element(QStringLiteral("ActionReference"), x.KT_ActionReference);
        xml += element(QStringLiteral("ActionData"), x.KT_ActionData);
        xml += element(QStringLiteral("ActionBeforeScript"), x.KT_ActionBeforeScript);
        xml += element(QStringLiteral("ActionAfterScript"), x.KT_ActionAfterScript);
        xml += QStringLiteral("</Action>\n");
    }
    xml += QStringLiteral("</Actions>\n</Form></KT>\n");
    return xml;
}
