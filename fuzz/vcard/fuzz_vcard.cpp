// Fuzzes the vCard reader with the bytes of a file just as they are.
#include "VCardReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto result = platform::readVCards(QByteArrayView(data, qsizetype(size)));
    // Every card counts once at most: one needs at least "BEGIN:VCARD" and a line end.
    const qsizetype cards = result.contacts.size() + result.unreadable + result.distributionLists;
    if (cards < 1 || (cards > 1 && cards > qsizetype(size) / 12 + 1))
        __builtin_trap();
    return 0;
}
