#include "ActionRunner.h"

#include "DatabaseService.h"
#include "FormHistory.h"
#include "FormScripts.h"
#include "LoadedForm.h"
#include "ReaderPrompts.h"
#include "Text.h"
#include "WordApplication.h"

#include <QVariant>

#include <utility>

namespace {

const QString kTableEnd = QStringLiteral("~!~");

// The field of exactly this name (letter case counts), first in field order.
const KTField *fieldNamed(const KTFields &fields, const QString &name)
{
    for (const KTField &field : fields) {
        if (field.KT_FieldName == name)
            return &field;
    }
    return nullptr;
}

// Word form fields take line feeds as line breaks; the carriage returns of CR LF would show.
QString withoutCarriageReturns(QString value)
{
    value.remove(u'\r');
    return value;
}

// Clears a flag when the scope ends, however it ends.
class RunningFlag {
public:
    explicit RunningFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~RunningFlag() { m_flag = false; }
    RunningFlag(const RunningFlag &) = delete;
    RunningFlag &operator=(const RunningFlag &) = delete;

private:
    bool &m_flag;
};

} // namespace

ActionRunner::ActionRunner(const LoadedForm &form, FieldData fieldData, Services services, QWidget *owner)
    : m_form(form), m_fieldData(std::move(fieldData)), m_services(services), m_owner(owner)
{
}

void ActionRunner::ProcessAction(int nActionIndex)
{
    // A script's wait keeps windows painted; a second run started meanwhile would interleave
    // with this one.
    if (m_running)
        return;
    RunningFlag running(m_running);

    const CollectedFields collected = m_fieldData.collect();

    if (!isBlank(m_form.History))
        m_services.history.SaveHistory(collected.text, QString());
    if (!isBlank(m_form.GlobalHistory))
        m_services.history.SaveHistory(collected.text, m_form.GlobalHistory);

    // Made from the controls, not by cutting the string, so that a value holding "||" or "}{"
    // stays one value of its own field.
    const KTFields fields = FieldData::fieldsOf(collected, NameSplit::Tilde);

    const auto found = m_form.FormActions.Item(nActionIndex);
    if (!found)
        return;
    const KTAction &action = *found;

    if (action.KT_ActionType == QLatin1String("Word"))
        wordOutput(action, fields);
    else if (action.KT_ActionType == QLatin1String("Database"))
        databaseAction(action, fields);
    else if (action.KT_ActionType == QLatin1String("Custom"))
        runScript(action.KT_ActionReference, QStringLiteral("CustomAction"), fields);

    runScript(action.KT_ActionAfterScript, QStringLiteral("AfterAction"), fields);
}

void ActionRunner::wordOutput(const KTAction &action, const KTFields &fields)
{
    auto made = m_services.word.newDocument(action.KT_ActionReference);
    if (!made)
        report(made.message());
    const std::unique_ptr<platform::WordDocument> document = std::move(made).value();

    runScript(action.KT_ActionBeforeScript, QStringLiteral("BeforeAction"), fields);
    if (!document)
        return;

    for (const KTField &field : fields) {
        if (!document->bookmarkExists(field.KT_FieldName))
            continue;
        const QString value = withoutCarriageReturns(field.KT_FieldValue);
        // A bookmark that is no text form field, or a value too long for the field, is typed
        // at the bookmark's place instead.
        if (!document->setFormFieldResult(field.KT_FieldName, value))
            document->typeAtBookmark(field.KT_FieldName, value);
    }
    document->homeKey();

    if (const auto finished = document->finish(); !finished) {
        // A document that was saved but not opened is safe where the message says: a notice.
        if (finished.value().isEmpty())
            report(finished.message());
        else
            m_services.prompts.showMessage(m_owner, finished.message(), MessageIcon::Information);
    }
}

void ActionRunner::databaseAction(const KTAction &action, const KTFields &fields)
{
    runScript(action.KT_ActionBeforeScript, QStringLiteral("BeforeAction"), fields);

    const qsizetype at = action.KT_ActionData.indexOf(kTableEnd);
    if (at < 0) {
        report(QStringLiteral("No row was stored: the action names no database table."));
        return;
    }
    DatabaseOutput(action.KT_ActionReference, action.KT_ActionData.left(at),
                   action.KT_ActionData.mid(at + kTableEnd.size()), fields);
}

void ActionRunner::DatabaseOutput(const QString &connection, const QString &table, const QString &columnMap,
                                  const KTFields &fields)
{
    QList<QPair<QString, QVariant>> columns;
    QStringList records = columnMap.split(QStringLiteral("}{"));
    records.removeLast(); // what follows the last "}{" is no record
    for (const QString &record : std::as_const(records)) {
        const qsizetype at = record.indexOf(QStringLiteral("||"));
        if (at < 0) {
            report(QStringLiteral("No row was stored: the action's column list is not valid."));
            return;
        }
        const QString fieldName = record.mid(at + 2);
        const KTField *field = fieldNamed(fields, fieldName);
        if (!field) {
            report(QStringLiteral("No row was stored: the form has no field \"%1\".").arg(fieldName));
            return;
        }
        columns.append({record.left(at), field->KT_FieldValue});
    }

    if (const platform::Result<> added = m_services.database.addRow(connection, table, columns); !added)
        report(added.message().isEmpty() ? QStringLiteral("No row was stored.") : added.message());
}

void ActionRunner::runScript(const QString &script, const QString &eventName, const KTFields &fields)
{
    m_services.scripts.RunScript(script, m_form.Name, eventName, &fields);
}

void ActionRunner::report(const QString &message)
{
    m_services.prompts.showMessage(m_owner, message, MessageIcon::Critical);
}
