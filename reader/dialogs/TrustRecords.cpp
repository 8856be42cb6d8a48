/*
 * Reads and writes trust decisions through Settings in the current user hive; when reading, the
 * form's FormSigned picks the key and the value name.
 */
#include "TrustRecords.h"

#include "LoadedForm.h"
#include "ReaderSettings.h"

namespace TrustRecords {

namespace {

QString formValueName(const LoadedForm &form)
{
    // Publisher "North" and form "Claims" give the value name "North_Claims".
    return form.Publisher + u'_' + form.Name;
}

} // namespace

bool isTrusted(const Settings &settings, const LoadedForm &form)
{
    const QString data = form.FormSigned
        ? settings.GetSetting(platform::Hive::CurrentUser, ReaderRegistry::DigitalTrustKey, form.Publisher)
        : settings.GetSetting(platform::Hive::CurrentUser, ReaderRegistry::TrustKey, formValueName(form));
    return data == ReaderRegistry::Trusted;
}

platform::Result<> record(Settings &settings, const LoadedForm &form, bool publisherWide)
{
    // The key written follows publisherWide, not the form's FormSigned.
    if (publisherWide)
        return settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::DigitalTrustKey, form.Publisher,
                                    ReaderRegistry::Trusted);
    return settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::TrustKey, formValueName(form),
                                ReaderRegistry::Trusted);
}

} // namespace TrustRecords
