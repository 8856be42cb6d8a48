#pragma once

#include "Registry.h"

class Settings;
struct LoadedForm;

// The user's trust decisions in the user hive: an unsigned form is trusted one form at a time
// (Trust, value "<Publisher>_<Name>"), a signed form for every form of its publisher
// (DigitalTrust, value "<Publisher>"). Only the exact data "Trusted" counts.
namespace TrustRecords {

// Whether the record that fits the form's FormSigned holds exactly "Trusted".
bool isTrusted(const Settings &settings, const LoadedForm &form);

// Writes "Trusted" for this form of its publisher, or for every form of the publisher when
// publisherWide. When the write fails, the question comes again next time; the result says why,
// for the user to hear that the choice was not kept.
platform::Result<> record(Settings &settings, const LoadedForm &form, bool publisherWide);

} // namespace TrustRecords
