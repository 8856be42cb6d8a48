// Fuzzes what the library program reads from the forms server: the sign-on service's answers
// and description, and the update list. Every input goes to each reader.
#include "FormUpdates.h"
#include "SoapMessage.h"
#include "Versions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString ns = QStringLiteral("https://127.0.0.1/TessalyProcess/");

    const SoapResult answer = readSoapResponse(input, ns, QStringLiteral("LibraryLoginResponse"));
    if (!answer && !answer->values.isEmpty())
        __builtin_trap(); // values come only with a response
    for (const SoapValue &value : answer->values) {
        if (value.text) {
            xsdBoolean(*value.text);
            xsdShort(*value.text);
        }
    }

    const SoapPortRead port
        = readServiceDescription(input, ns, QStringLiteral("Process"), QStringLiteral("ProcessSoap"));
    if (bool(port) == !port.message().isEmpty())
        __builtin_trap(); // either a port or a reason

    const QList<FormUpdateEntry> updates = readFormUpdates(input);
    for (const FormUpdateEntry &entry : updates) {
        LookupFormUpdate(updates, entry.FormName, entry.FormVersion);
        if (isNewerVersion(entry.FormVersion, entry.FormVersion))
            __builtin_trap(); // no version is newer than itself
    }
    return 0;
}
