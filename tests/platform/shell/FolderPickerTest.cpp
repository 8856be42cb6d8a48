/*
 * Drives DialogFolderPicker's real folder dialog with a zero-delay timer that answers it the way a
 * user would. It checks that an accepted choice comes back as the folder's path and that a cancel
 * gives an empty string.
 */
#include "FolderPicker.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers the dialog once it is up, as a user would.
void answerDialog(const std::function<void(QFileDialog &)> &answer)
{
    // A zero timeout fires only once an event loop runs, which here is the loop chooseFolder
    // blocks in while its dialog is up, so each answer is scheduled before the call it answers.
    QTimer::singleShot(0, [answer] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                return answer(*dialog);
        }
    });
}

TEST(FolderPicker, GivesTheChosenFolderOrNothingWhenCancelled)
{
    QTemporaryDir dir;
    platform::DialogFolderPicker picker;
    answerDialog([&dir](QFileDialog &dialog) {
        EXPECT_TRUE(dialog.testOption(QFileDialog::ShowDirsOnly));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select a Folder to place shortcut"));
        dialog.setDirectory(dir.path());
        dialog.selectFile(dir.path());
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    EXPECT_EQ(picker.chooseFolder(nullptr, QStringLiteral("Select a Folder to place shortcut")), dir.path());

    answerDialog([](QFileDialog &dialog) { dialog.reject(); });
    EXPECT_EQ(picker.chooseFolder(nullptr, QStringLiteral("Pick")), QString());
}

} // namespace
