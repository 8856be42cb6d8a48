#pragma once

#include "OoxmlPackage.h"
#include "WordApplication.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace platform {

class MainDocumentPart;

// Opens a saved document with the desktop's default application (QDesktopServices::openUrl).
using DocumentOpener = std::function<bool(const QUrl &)>;

// A new Word document made from an OOXML template, kept in memory until finish() saves it.
class OoxmlDocument final : public WordDocument {
public:
    ~OoxmlDocument() override;

    // A document from the template's package: a template's content type becomes a document's and
    // macros are left out (a .docx cannot carry them), whether the package declares them or only
    // names them. A failure, with no document, when the package is not a Word document; its
    // message follows the template's name ("is not a Word document"). `baseName` names the saved
    // file.
    static Result<Outcome, std::unique_ptr<OoxmlDocument>>
    fromTemplate(OoxmlPackage package, const QString &baseName, const QString &documentsFolder, DocumentOpener opener);

    bool bookmarkExists(const QString &name) const override;
    bool setFormFieldResult(const QString &name, const QString &value) override;
    bool typeAtBookmark(const QString &name, const QString &text) override;
    void homeKey() override { }
    Result<Outcome, QString> finish() override;

    // The package as it would be saved now.
    Result<Outcome, QByteArray> toBytes() const;

    static const char DocumentContentType[];

private:
    OoxmlDocument();
    // The path of the new file the bytes were saved in.
    Result<Outcome, QString> saveUnique(const QByteArray &bytes) const;

    OoxmlPackage m_package;
    QString m_mainPartName;
    // Look-ups build the index lazily, so even const questions may touch it.
    std::unique_ptr<MainDocumentPart> m_main;
    QString m_baseName;
    QString m_folder;
    DocumentOpener m_opener;
};

} // namespace platform
