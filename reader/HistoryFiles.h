#pragma once

#include "FormHistory.h"
#include "HistoryFile.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class Calendar;
class Settings;
struct LoadedForm;

// The form's own history file: the forms folder's "History/" and the form's name with ".xml".
// Nothing when the name is not one plain file name or the forms folder is set blank.
std::optional<QString> formHistoryPath(const Settings &settings, const QString &formName);

// The file of a named history store: the path the user's registry value of that name under
// Software\Tessaly\Reader\History holds when it is not blank, else the forms folder's
// name + ".xml". Nothing when there is no such value and the name is not one plain file name
// (a form cannot send its entries out of the forms folder) or the forms folder is set blank.
std::optional<QString> historyStorePath(const Settings &settings, const QString &storeName);

// The reader's history: each entry goes to the form's own file (made, with its folder, on the
// first save) or to a named store (never made with a folder), dated today. A save that fails
// leaves the file as it was and tells the user once per file, through the reporter.
class HistoryFiles final : public FormHistory {
public:
    using Reporter = std::function<void(const QString &message)>;

    // The form is the program's loaded form, read at each save.
    HistoryFiles(const Settings &settings, const LoadedForm &form, const Calendar &calendar, Reporter reporter);

    void SaveHistory(const QString &sData, const QString &sHistName) override;

    // The same, with the outcome; a store name that is ignored gives nothing.
    std::optional<HistorySave> save(const QString &sData, const QString &sHistName);

private:
    const Settings &m_settings;
    const LoadedForm &m_form;
    const Calendar &m_calendar;
    Reporter m_reporter;
    QSet<QString> m_reported; // files whose failure the user has been told of
};
