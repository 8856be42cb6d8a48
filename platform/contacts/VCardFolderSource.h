#pragma once

#include "ContactsSource.h"

#include <QString>

namespace platform {

// Contacts from a folder tree of vCard files (.vcf, .vcard): the folder stands for the default
// contacts folder and its subfolders for the subfolders. Folders reached twice (through symbolic
// links) are read once; a link to a folder outside the contacts folder is not followed, and the
// walk stops at a fixed depth; such folders are skipped and counted. A file or card that cannot be
// read is skipped and counted; so is a file larger than the size limit.
class VCardFolderSource : public ContactsSource {
public:
    struct Limits {
        int maxDepth = 32; // folders below the contacts folder
        qint64 maxFileBytes = qint64(64) * 1024 * 1024;
    };

    explicit VCardFolderSource(QString folder) : VCardFolderSource(std::move(folder), Limits{}) { }
    VCardFolderSource(QString folder, Limits limits);

    // $XDG_DATA_HOME/tessaly/Contacts/, the folder when the user has set none.
    static QString defaultFolder();

    // Progress counts the walk as one step and each file as one more.
    std::optional<ContactsTree> read(const ContactsProgress &progress) const override;

private:
    QString m_folder;
    Limits m_limits;
};

} // namespace platform
