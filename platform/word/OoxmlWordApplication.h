#pragma once

#include "LegacyWordConverter.h"
#include "OoxmlDocument.h"
#include "WordApplication.h"

namespace platform {

// Word documents over OOXML files. Templates are recognised by their content, whatever their
// extension: OOXML (.dotx, .dotm, .docx, .docm) is used as it is; a legacy binary Word file goes
// through the converter when one is installed and is refused otherwise. Finished documents are
// saved in `documentsFolder` as "<template name> <n>.docx" and handed to `opener`.
class OoxmlWordApplication final : public WordApplication {
public:
    OoxmlWordApplication(QString documentsFolder, DocumentOpener opener,
                         LegacyWordConverter::Options converter = LegacyWordConverter::fromPath());

    Result<Outcome, std::unique_ptr<WordDocument>> newDocument(const QString &templatePath) override;

private:
    QString m_folder;
    DocumentOpener m_opener;
    LegacyWordConverter m_converter;
};

} // namespace platform
