/*
 * Wraps a platform registry to read and write string values stored as UTF-8 with a trailing NUL. A
 * stored value with no bytes at all is reported through the optional reporter and reads as empty.
 */
#include "Settings.h"

namespace {

// The platform's run-time error for a value the text conversion cannot take.
constexpr int kInvalidArgument = 5;
constexpr auto kInvalidArgumentDescription = QLatin1StringView("Invalid procedure call or argument");

QString errorReport(const QString &module, int number, const QString &description)
{
    return QStringLiteral("Error in module: ") + module + QStringLiteral("\r\nError Number: ") + QString::number(number)
        + QStringLiteral("\r\nError Description: ") + description;
}

} // namespace

Settings::Settings(platform::Registry &registry, SettingsErrorReporter reporter)
    : m_registry(registry), m_reporter(std::move(reporter))
{
}

QString Settings::GetSetting(platform::Hive hive, const QString &key, const QString &name,
                             const QString &defaultValue) const
{
    const auto value = m_registry.read(hive, key, name);
    // Only an absent value yields the default; a present one is always read, even when it is
    // empty.
    if (!value)
        return defaultValue;
    QByteArray data = value->data;
    // Zero bytes means not even the terminator was stored. Such a value is reported in the
    // module/number/description text and read as empty, not as the default.
    if (data.isEmpty()) {
        if (m_reporter)
            m_reporter(errorReport(QStringLiteral("GetSetting"), kInvalidArgument, kInvalidArgumentDescription));
        return QString();
    }
    // Only one trailing NUL is dropped, which matches the single terminator SaveSetting appends.
    if (data.endsWith('\0'))
        data.chop(1);
    return QString::fromUtf8(data);
}

platform::Result<> Settings::SaveSetting(platform::Hive hive, const QString &key, const QString &name,
                                         const QString &data)
{
    // An empty string is stored as one space, so GetSetting later reads back " " rather than an
    // empty value.
    const QString stored = data.isEmpty() ? QStringLiteral(" ") : data;
    return m_registry.write(hive, key, name, stored.toUtf8() + '\0');
}
