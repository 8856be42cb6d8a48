#include "ScriptRunner.h"

#include "FileNames.h"
#include "Text.h"
#include "Windows1252.h"

#include <QDir>
#include <QTemporaryFile>

#include <array>
#include <optional>

namespace {

const QString kFormPrefix = QStringLiteral("Form.");

// A value's character that cannot stand as itself inside a VBScript string literal in the
// script file: control characters, and what the file's code page cannot hold.
bool needsChrW(char16_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || !windows1252::fromUnicode(c);
}

// The value as a VBScript expression: quoted runs joined by " & " with the line-break constants
// and ChrW(n) for everything that cannot sit in a literal.
QString vbLiteral(const QString &value)
{
    QStringList parts;
    QString run;
    auto flushRun = [&] {
        if (!run.isEmpty())
            parts << u'"' + run + u'"';
        run.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if (c == u'\r' && i + 1 < value.size() && value.at(i + 1) == u'\n') {
            flushRun();
            parts << QStringLiteral("vbCrLf");
            ++i;
        } else if (c == u'\r') {
            flushRun();
            parts << QStringLiteral("vbCr");
        } else if (c == u'\n') {
            flushRun();
            parts << QStringLiteral("vbLf");
        } else if (needsChrW(c)) {
            flushRun();
            parts << QStringLiteral("ChrW(%1)").arg(int(c));
        } else if (c == u'"') {
            run += QStringLiteral("\"\"");
        } else {
            run += QChar(c);
        }
    }
    flushRun();
    return parts.isEmpty() ? QStringLiteral("\"\"") : parts.join(QStringLiteral(" & "));
}

struct Directive {
    QString word;
    bool DirectiveFlags::*flag;
};

const std::array<Directive, 6> &directives()
{
    static const std::array<Directive, 6> list = {{
        {QStringLiteral("EndForm"), &DirectiveFlags::EndForm},
        {QStringLiteral("NextTab"), &DirectiveFlags::NextTab},
        {QStringLiteral("PreviousTab"), &DirectiveFlags::PreviousTab},
        {QStringLiteral("ClearFields"), &DirectiveFlags::ClearFields},
        {QStringLiteral("LoadState"), &DirectiveFlags::LoadState},
        {QStringLiteral("SaveState"), &DirectiveFlags::SaveState},
    }};
    return list;
}

// Every line end (CR LF, lone CR, lone LF) as CR LF, and one CR LF at the end.
QString withCrLf(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += QStringLiteral("\r\n");
        } else if (c == u'\n') {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    out += QStringLiteral("\r\n");
    return out;
}

} // namespace

ScriptRunner::ScriptRunner(platform::ScriptHost &host, ProgramExit programExit, QString formsFolder,
                           std::chrono::seconds timeout, std::function<void()> nextTab)
    : m_host(host), m_programExit(std::move(programExit)), m_formsFolder(std::move(formsFolder)), m_timeout(timeout),
      m_nextTab(std::move(nextTab))
{
}

QString ScriptRunner::PrepareScript(const QString &script, const KTFields *fields, DirectiveFlags &flags)
{
    if (isBlank(script))
        return QString();

    QString out;
    out.reserve(script.size());
    qsizetype pos = 0;
    while (pos < script.size()) {
        const qsizetype at = script.indexOf(kFormPrefix, pos);
        if (at < 0) {
            out += QStringView(script).mid(pos);
            break;
        }
        out += QStringView(script).mid(pos, at - pos);
        const QStringView rest = QStringView(script).mid(at + kFormPrefix.size());

        const KTField *best = nullptr;
        if (fields) {
            for (const KTField &field : *fields) {
                if (!field.KT_FieldName.isEmpty() && rest.startsWith(field.KT_FieldName)
                    && (!best || field.KT_FieldName.size() > best->KT_FieldName.size()))
                    best = &field;
            }
        }
        if (best) {
            out += vbLiteral(best->KT_FieldValue);
            pos = at + kFormPrefix.size() + best->KT_FieldName.size();
            continue;
        }

        const Directive *directive = nullptr;
        for (const Directive &d : directives()) {
            if (rest.startsWith(d.word)) {
                directive = &d;
                break;
            }
        }
        if (directive) {
            flags.*(directive->flag) = true;
            pos = at + kFormPrefix.size() + directive->word.size();
            continue;
        }

        out += kFormPrefix;
        pos = at + kFormPrefix.size();
    }
    return out;
}

platform::ScriptRunOutcome runScriptFile(platform::ScriptHost &host, const QString &formsFolder,
                                         const QString &folderName, const QString &eventName, const QString &fileText,
                                         std::chrono::milliseconds timeout)
{
    if (!isPlainFileName(folderName) || !isPlainFileName(eventName))
        return platform::ScriptRunOutcome::NotStarted;
    QString folder = formsFolder;
    while (folder.endsWith(u'/'))
        folder.chop(1);
    folder += u'/' + folderName;
    if (!QDir().mkpath(folder))
        return platform::ScriptRunOutcome::NotStarted;
    // A new name each time: the file may hold field values, is the user's alone and is never one
    // that someone else prepared. It is deleted as it goes out of scope.
    QTemporaryFile file(folder + u'/' + eventName + QStringLiteral("-XXXXXX.vbs"));
    const QByteArray bytes = windows1252::encodeLossy(fileText);
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return platform::ScriptRunOutcome::NotStarted;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.close();
    return host.run(file.fileName(), timeout);
}

void ScriptRunner::RunScript(const QString &script, const QString &folderName, const QString &eventName,
                             const KTFields *fields)
{
    if (isBlank(script))
        return;

    const QString prepared = PrepareScript(script, fields, m_flags);
    // Like the system's own run, the directives act whether or not the script could run.
    runScriptFile(m_host, m_formsFolder, folderName, eventName, withCrLf(prepared), m_timeout);

    if (m_flags.EndForm) {
        m_flags = DirectiveFlags();
        m_programExit.now(0);
        return;
    }
    if (m_flags.NextTab) {
        m_flags.NextTab = false;
        if (m_nextTab)
            m_nextTab();
    }
    m_flags = DirectiveFlags();
}
