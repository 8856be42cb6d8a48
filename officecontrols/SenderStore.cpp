/*
 * Keeps the sender's details under one per-user key. value reads through Settings with empty text
 * as the default, save writes the raw bytes through the registry, and senderBlock assembles the
 * records from fresh reads.
 */
#include "SenderStore.h"

#include "Settings.h"
#include "TagString.h"

using namespace Qt::StringLiterals;

QString SenderStore::value(QLatin1StringView name) const
{
    return m_settings.GetSetting(platform::Hive::CurrentUser, Key, name, QString());
}

platform::Result<> SenderStore::save(QLatin1StringView name, const QString &text)
{
    // Written as text with its terminating NUL, as SaveSetting does, but an empty text stays
    // empty: the sender's details come back exactly as typed.
    return m_settings.registry().write(platform::Hive::CurrentUser, Key, name, text.toUtf8() + '\0');
}

// SenderName is read by the dialog but left out of the block. Every other value gives a record
// even when empty, for example "SenderTitle||}{". Phone and fax are each read once and written
// twice. With phone "555" the block holds "SenderPhone||555}{SenderPhone2||555}{".
QString SenderStore::senderBlock() const
{
    const QString phone = value(SenderPhone);
    const QString fax = value(SenderFax);
    return TagString::record(SenderCompany, value(SenderCompany)) + TagString::record(SenderTitle, value(SenderTitle))
        + TagString::record(SenderPhone, phone) + TagString::record(u"SenderPhone2"_s, phone)
        + TagString::record(SenderDepartment, value(SenderDepartment)) + TagString::record(SenderFax, fax)
        + TagString::record(u"SenderFax2"_s, fax) + TagString::record(SenderEmail, value(SenderEmail))
        + TagString::record(SenderPrefix, value(SenderPrefix)) + TagString::record(SenderAddress, value(SenderAddress))
        + TagString::record(SenderClosing, value(SenderClosing))
        + TagString::record(SenderCountry, value(SenderCountry));
}
