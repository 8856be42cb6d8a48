// Fuzzes the collection file's readers. The input is the collection file's bytes: the header is
// read and its flags deciphered, then every carried file's name and data are read as the
// installer reads them (without writing anything).
#include "CollectionDocument.h"
#include "CollectionEntry.h"
#include "ReadCollectionFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const CollectionRead read = ReadCollectionBytes(input);
    (void)CollectionFlags::parse(read.value().Flags).accountRequired();

    CollectionDocument document;
    if (document.parse(input) != CollectionFileStatus::Ok)
        return 0;
    for (const pugi::xml_node entry : document.files()) {
        const CollectionEntryName name = readCollectionEntryName(entry);
        // A name that is taken never leads out of the forms folder.
        if (name.refusal.isEmpty()
            && (name.name.isEmpty() || name.name.contains(u'/') || name.name.contains(u'\\') || name.name == u".."
                || name.name.contains(QChar(0))))
            __builtin_trap();
        (void)readCollectionEntryData(entry);
    }
    return 0;
}
