#pragma once

#include "Result.h"

#include <QLatin1StringView>
#include <QString>

#include <array>

class Settings;

// The sender's details, kept once per user for every office control of every form: application
// "Penwick", section "Sender" of the per-user settings, which is the user hive's key
// Software\Tessaly\Penwick\Sender. A value that is not stored reads as empty text; text is kept as
// typed, line breaks and an empty text included.
class SenderStore {
public:
    static constexpr QLatin1StringView Key{"Software\\Tessaly\\Penwick\\Sender"};

    static constexpr QLatin1StringView SenderName{"SenderName"};
    static constexpr QLatin1StringView SenderCompany{"SenderCompany"};
    static constexpr QLatin1StringView SenderTitle{"SenderTitle"};
    static constexpr QLatin1StringView SenderPhone{"SenderPhone"};
    static constexpr QLatin1StringView SenderDepartment{"SenderDepartment"};
    static constexpr QLatin1StringView SenderFax{"SenderFax"};
    static constexpr QLatin1StringView SenderEmail{"SenderEmail"};
    static constexpr QLatin1StringView SenderPrefix{"SenderPrefix"};
    static constexpr QLatin1StringView SenderAddress{"SenderAddress"};
    static constexpr QLatin1StringView SenderClosing{"SenderClosing"};
    static constexpr QLatin1StringView SenderCountry{"SenderCountry"};

    // The eleven values in the order the sender dialog writes them.
    static constexpr std::array<QLatin1StringView, 11> Values{
        SenderName,  SenderCompany, SenderTitle,   SenderPhone,   SenderDepartment, SenderFax,
        SenderEmail, SenderPrefix,  SenderAddress, SenderClosing, SenderCountry};

    explicit SenderStore(Settings &settings) : m_settings(settings) { }

    QString value(QLatin1StringView name) const;
    // Fails, saying why where the hive says (the settings file busy with another program, say),
    // when the hive could not be written; the stored value is then as it was.
    platform::Result<> save(QLatin1StringView name, const QString &text);

    // BuildSenderBlock: the twelve sender records, read from the store now. The phone and the
    // fax go in twice, under SenderPhone and SenderPhone2, SenderFax and SenderFax2.
    QString senderBlock() const;

private:
    Settings &m_settings;
};
