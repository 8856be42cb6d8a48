#pragma once

#include <QString>

class QWidget;

namespace platform {

// Asks the user for a folder. The real picker is DialogFolderPicker; tests hand in a fake.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;

    // The chosen folder's path, or an empty string when the user cancelled.
    virtual QString chooseFolder(QWidget *owner, const QString &title) = 0;
};

// The desktop's folder dialog, modal over its owner, starting in the user's home folder.
class DialogFolderPicker final : public FolderPicker {
public:
    QString chooseFolder(QWidget *owner, const QString &title) override;
};

} // namespace platform
