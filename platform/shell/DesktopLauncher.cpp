#include "DesktopLauncher.h"

#include "AtomicFile.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

// Characters after which Exec needs the argument in double quotes.
constexpr QStringView kReserved = u" \t\n\r\"'\\><~|&;$*?#()`";
// Characters that a backslash must precede inside Exec's double quotes.
constexpr QStringView kEscapedInQuotes = u"\"`$\\";
// A file name holds at most this many bytes on the file systems users have.
constexpr qsizetype kMaxFileNameBytes = 255;
const QString kSuffix = QStringLiteral(".desktop");

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// The string escapes every value type shares. A leading blank would be taken for the blank
// around "=", so it is written as \s.
QString escapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u' ' && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

// One Exec word before the string escapes: percent signs doubled (a field code otherwise), and
// quoted when it is empty or holds a reserved character.
QString execWord(const QString &word)
{
    QString text = word;
    text.replace(u'%', QStringLiteral("%%"));
    const bool quote
        = text.isEmpty() || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return kReserved.contains(c); });
    if (!quote)
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : std::as_const(text)) {
        if (kEscapedInQuotes.contains(c))
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// The first control character an entry cannot carry (line breaks and tabs it can), or nothing.
bool holdsBadControl(const QString &value)
{
    return std::any_of(value.cbegin(), value.cend(),
                       [](QChar c) { return isControl(c) && c != u'\n' && c != u'\t' && c != u'\r'; });
}

} // namespace

Result<Outcome, QByteArray> desktopEntryText(const DesktopLauncher &launcher)
{
    using Entry = Result<Outcome, QByteArray>;
    const QStringList values
        = QStringList{launcher.name, launcher.program, launcher.workingFolder, launcher.icon} + launcher.arguments;
    if (std::any_of(values.cbegin(), values.cend(), holdsBadControl))
        return Entry::failure(QStringLiteral("The shortcut holds a control character."));
    if (launcher.name.trimmed().isEmpty())
        return Entry::failure(QStringLiteral("The shortcut has no name."));
    if (launcher.program.isEmpty())
        return Entry::failure(QStringLiteral("The shortcut names no program."));

    QStringList exec{execWord(launcher.program)};
    for (const QString &argument : launcher.arguments)
        exec << execWord(argument);

    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + escapeValue(launcher.name) + u'\n';
    text += QStringLiteral("Exec=") + escapeValue(exec.join(u' ')) + u'\n';
    if (!launcher.workingFolder.isEmpty())
        text += QStringLiteral("Path=") + escapeValue(launcher.workingFolder) + u'\n';
    if (!launcher.icon.isEmpty())
        text += QStringLiteral("Icon=") + escapeValue(launcher.icon) + u'\n';
    return Entry::success(text.toUtf8());
}

QString desktopFileName(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe += c == u'/' || c == u'\\' || isControl(c) ? QChar(u'_') : c;
    if (safe.trimmed().isEmpty())
        return {};
    // A leading dot would hide the file.
    if (safe.startsWith(u'.'))
        safe[0] = u'_';
    // Cut whole characters (a surrogate pair stays together) until the name fits.
    while (!safe.isEmpty() && (safe + kSuffix).toUtf8().size() > kMaxFileNameBytes)
        safe.chop(safe.size() >= 2 && safe.at(safe.size() - 1).isLowSurrogate() ? 2 : 1);
    return safe + kSuffix;
}

Result<Outcome, QString> writeDesktopLauncher(const QString &folder, const DesktopLauncher &launcher)
{
    using Written = Result<Outcome, QString>;
    const auto text = desktopEntryText(launcher);
    if (!text)
        return Written::failure(text.message());
    const QString fileName = desktopFileName(launcher.name);
    if (!QFileInfo(folder).isDir())
        return Written::failure(QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
    const QString path = QDir(folder).filePath(fileName);
    // Desktops run a launcher only when it is executable; nobody but its owner may change it.
    const auto written = writeFileAtomically(path, text.value(),
                                             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                 | QFileDevice::ReadOther | QFileDevice::ExeOther);
    return written ? Written::success(path) : Written::failure(written.message(), path);
}

} // namespace platform
