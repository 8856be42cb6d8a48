#include "ScriptRunner.h"

#include "FileNames.h"
#include "Text.h"
#include "Windows1252.h"

#include <QDir>
#include <QHash>
#include <QTemporaryFile>

#include <array>
#include <optional>

namespace {

const QString kFormPrefix = QStringLiteral("Form.");

// The function that makes the characters the script file's code page lacks, from their UTF-16
// code units. Its own ChrW where the host has one (Wine's has not); else JScript's through the
// script control; else, as the system writes such a character into a file of the code page,
// one "?" each. It leaves no error of its own behind for the script, and leaves the script's own
// (one that a script going past its errors has yet to look at) as it found it.
const QString kCharsFunction = QStringLiteral("Tessaly_Chars");
// After a blank line, which ends a last line of the script that ends in a line continuation.
const QString kCharsDefinition = QStringLiteral(R"vbs(

Function Tessaly_Chars(codes)
    Dim code, text, engine, number, source, description
    number = Err.Number
    source = Err.Source
    description = Err.Description
    On Error Resume Next
    For Each code In Split(codes, ",")
        text = text & ChrW(CLng(code))
    Next
    If Err.Number <> 0 Then
        Err.Clear
        text = ""
        Set engine = CreateObject("MSScriptControl.ScriptControl")
        engine.Language = "JScript"
        text = engine.Eval("String.fromCharCode(" & codes & ")")
    End If
    If Err.Number <> 0 Then
        Err.Clear
        text = ""
        For Each code In Split(codes, ",")
            text = text & "?"
        Next
    End If
    Tessaly_Chars = text
    If number <> 0 Then Err.Raise number, source, description
End Function
)vbs");

bool isControl(char16_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

// The value as a VBScript expression: quoted runs joined by " & " with the line-break constants,
// Chr(n) for the other control characters of the code page (which cannot sit in a literal) and
// the function above for each run of characters the code page lacks. usesChars tells whether
// that function is called.
QString vbLiteral(const QString &value, bool &usesChars)
{
    QStringList parts;
    QString run;
    QStringList codes;
    auto flushRun = [&] {
        if (!run.isEmpty())
            parts << u'"' + run + u'"';
        run.clear();
    };
    auto flushCodes = [&] {
        if (!codes.isEmpty()) {
            parts << kCharsFunction + QStringLiteral("(\"") + codes.join(u',') + QStringLiteral("\")");
            usesChars = true;
        }
        codes.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        const std::optional<unsigned char> byte = windows1252::fromUnicode(c);
        if (!byte) {
            flushRun();
            codes << QString::number(int(c));
            continue;
        }
        flushCodes();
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
        } else if (isControl(c)) {
            flushRun();
            parts << QStringLiteral("Chr(%1)").arg(int(*byte));
        } else if (c == u'"') {
            run += QStringLiteral("\"\"");
        } else {
            run += QChar(c);
        }
    }
    flushRun();
    flushCodes();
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

// What the user is told of a script (named by its event) that stopped on an error.
QString scriptStoppedMessage(const QString &folderName, const QString &eventName)
{
    static const QHash<QString, QString> scripts = {
        {QStringLiteral("ControlLoad"), QStringLiteral("A control's load script")},
        {QStringLiteral("ControlClick"), QStringLiteral("The button's script")},
        {QStringLiteral("BeforeAction"), QStringLiteral("The action's before-script")},
        {QStringLiteral("CustomAction"), QStringLiteral("The action's script")},
        {QStringLiteral("AfterAction"), QStringLiteral("The action's after-script")},
    };
    return QStringLiteral("%1 of the form \"%2\" stopped on an error before its end: what it had still to do "
                          "was not done.")
        .arg(scripts.value(eventName, QStringLiteral("The script \"%1\"").arg(eventName)), folderName);
}

} // namespace

ScriptRunner::ScriptRunner(platform::ScriptHost &host, ProgramExit programExit, QString formsFolder,
                           std::chrono::seconds timeout, std::function<void()> nextTab,
                           std::function<void(const QString &)> tell)
    : m_host(host), m_programExit(std::move(programExit)), m_formsFolder(std::move(formsFolder)), m_timeout(timeout),
      m_nextTab(std::move(nextTab)), m_tell(std::move(tell))
{
}

QString ScriptRunner::PrepareScript(const QString &script, const KTFields *fields, DirectiveFlags &flags)
{
    if (isBlank(script))
        return QString();

    QString out;
    out.reserve(script.size());
    bool usesChars = false;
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
            out += vbLiteral(best->KT_FieldValue, usesChars);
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
    if (usesChars)
        out += kCharsDefinition;
    return out;
}

void runScriptFile(platform::ScriptHost &host, const QString &formsFolder, const QString &folderName,
                   const QString &eventName, const QString &fileText, std::chrono::milliseconds timeout,
                   const std::function<void(const QString &)> &tell)
{
    if (!isPlainFileName(folderName) || !isPlainFileName(eventName))
        return;
    QString folder = formsFolder;
    while (folder.endsWith(u'/'))
        folder.chop(1);
    folder += u'/' + folderName;
    if (!QDir().mkpath(folder))
        return;
    // A new name each time: the file may hold field values, is the user's alone and is never one
    // that someone else prepared. It is deleted as it goes out of scope.
    QTemporaryFile file(folder + u'/' + eventName + QStringLiteral("-XXXXXX.vbs"));
    const QByteArray bytes = windows1252::encodeLossy(fileText);
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.close();
    if (host.run(file.fileName(), timeout) == platform::ScriptRunOutcome::Stopped && tell)
        tell(scriptStoppedMessage(folderName, eventName));
}

void ScriptRunner::RunScript(const QString &script, const QString &folderName, const QString &eventName,
                             const KTFields *fields)
{
    if (isBlank(script))
        return;

    const QString prepared = PrepareScript(script, fields, m_flags);
    // Like the system's own run, the directives act whether or not the script could run.
    runScriptFile(m_host, m_formsFolder, folderName, eventName, withCrLf(prepared), m_timeout, m_tell);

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
