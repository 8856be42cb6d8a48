#pragma once

#include <QString>
#include <QWidget>

class QLabel;
struct LoadedForm;

// The reader's main window. The start-up fills it from the loaded form; afterwards it runs the
// form: tabs, form buttons, actions, toolbar.
class frmReader : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmReader)

public:
    static constexpr auto DesignCaption = "Corvane - ";
    static constexpr auto NoFormText = "No Form Loaded...";

    explicit frmReader(QWidget *parent = nullptr);
    ~frmReader() override;

    // Index of the selected tab, and the next free element of the form-button array.
    int CurrentTab = 0;
    int NextButtonIndex = 1;

    // The start-up's steps on the window, in the order the start-up calls them.
    void resetForStartup();
    void showFormName(const QString &name);
    // False when the file is not a picture; the window then shows no logo.
    bool showFormLogo(const QString &path);
    void buildFormControls(LoadedForm &form);
    void showDisplayLink(const QString &text, const QString &link);
    void layoutTabStrip();
    void showFirstPage();
    void applyFormCaptions(const QString &name);

    QString buildCaption() const;
    QString currentFormCaption() const;

private:
    QLabel *m_lblBuild = nullptr;
    QLabel *m_lblCurrentForm = nullptr;
    QLabel *m_imfFormIcon = nullptr;
    QLabel *m_lblMore = nullptr;
};
