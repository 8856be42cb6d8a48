/*
 * Works out where a form's history goes and saves dated entries there. An entry goes either to the
 * form's own file in the forms folder's History folder, or to a named store whose path the user's
 * registry may set. HistoryFiles::save picks the path, makes the folder only for the form's own
 * file, appends the entry, and tells the user of each failing path only once.
 */
#include "HistoryFiles.h"

#include "Calendar.h"
#include "DataFolder.h"
#include "FileNames.h"
#include "LibraryFile.h"
#include "LoadedForm.h"
#include "ReaderSettings.h"
#include "Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The folder under the forms folder that holds the forms' own history files.
const QString kHistoryFolder = QStringLiteral("History");

// The forms folder with a separator at its end; nothing when it is set blank, which would make
// paths relative to wherever the reader was started.
std::optional<QString> formsFolderOf(const Settings &settings)
{
    const QString folder = formsFolder(settings);
    if (isBlank(folder))
        return std::nullopt;
    return folderWithSeparator(folder);
}

} // namespace

std::optional<QString> formHistoryPath(const Settings &settings, const QString &formName)
{
    const std::optional<QString> forms = formsFolderOf(settings);
    if (!forms || !isPlainFileName(formName))
        return std::nullopt;
    // Forms folder "C:/Forms/" and form "Order" give "C:/Forms/History/Order.xml".
    return *forms + kHistoryFolder + u'/' + formName + QStringLiteral(".xml");
}

std::optional<QString> historyStorePath(const Settings &settings, const QString &storeName)
{
    const QString configured
        = settings.GetSetting(platform::Hive::CurrentUser, ReaderRegistry::HistoryKey, storeName, QString());
    // A configured path is taken as it stands, without the plain-name check, so it may lie outside
    // the forms folder.
    if (!isBlank(configured))
        return configured;
    const std::optional<QString> forms = formsFolderOf(settings);
    if (!forms || !isPlainFileName(storeName))
        return std::nullopt;
    return *forms + storeName + QStringLiteral(".xml");
}

HistoryFiles::HistoryFiles(const Settings &settings, const LoadedForm &form, const Calendar &calendar,
                           Reporter reporter)
    : m_settings(settings), m_form(form), m_calendar(calendar), m_reporter(std::move(reporter))
{
}

void HistoryFiles::SaveHistory(const QString &sData, const QString &sHistName)
{
    (void)save(sData, sHistName);
}

std::optional<HistorySave> HistoryFiles::save(const QString &sData, const QString &sHistName)
{
    // A blank store name means the form's own file; any other name picks a store.
    const bool ownHistory = isBlank(sHistName);
    const std::optional<QString> path
        = ownHistory ? formHistoryPath(m_settings, m_form.Name) : historyStorePath(m_settings, sHistName);
    // With no path, the entry is dropped without a message.
    if (!path)
        return std::nullopt;

    const HistorySave saved = ownHistory && !platform::makePrivateFolder(QFileInfo(*path).path())
        ? HistorySave::failure(HistoryStatus::SaveFailed,
                               QStringLiteral("Could not create the folder %1").arg(QFileInfo(*path).path()))
        : appendHistoryEntry(*path, {historyDate(m_calendar.today(), m_calendar.locale()), sData});
    // The path is marked as reported even when there is no reporter, so later failures of that
    // file stay silent.
    if (!saved && !m_reported.contains(*path)) {
        m_reported.insert(*path);
        if (m_reporter)
            m_reporter(QStringLiteral("This entry could not be added to the form's history. %1.").arg(saved.message()));
    }
    return saved;
}
