// Fuzzes the hive file reader. What it reads must write back to a text that reads and writes the
// same again, and a value set in it must come back unchanged after a write and a read. The key,
// the name and the data of that value are the input's first three lines.
#include "HiveDocument.h"

#include <cstddef>
#include <cstdint>

using platform::HiveDocument;

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    HiveDocument hive = HiveDocument::parse(input);
    const QByteArray written = hive.serialize();
    check(HiveDocument::parse(written).serialize() == written);

    const QList<QByteArray> lines = input.split('\n');
    const QString key = QString::fromUtf8(lines.value(0));
    const QString name = QString::fromUtf8(lines.value(1));
    const QByteArray value = lines.value(2);
    if (!hive.set(key, name, value))
        return 0;
    HiveDocument reread = HiveDocument::parse(hive.serialize());
    const QByteArray *found = reread.find(key, name);
    check(found && *found == value);
    check(reread.valueNames(key).contains(name, Qt::CaseInsensitive));
    check(reread.remove(key, name));
    check(!HiveDocument::parse(reread.serialize()).find(key, name));
    return 0;
}
