#include "ReadCollectionFile.h"

#include "Windows1252.h"
#include "XmlText.h"

#include <utility>

namespace {

CollectionRead readHead(CollectionDocument &document, CollectionFileStatus loaded, const QByteArray &flagsKey)
{
    CollectionRead read;
    read.status = loaded;
    read.message = document.message();
    if (loaded != CollectionFileStatus::Ok)
        return read;

    const pugi::xml_node collection = document.collection();
    const std::pair<const char *, QString *> fields[] = {
        {"Name", &read.head.Name},
        {"Description", &read.head.Description},
        {"License", &read.head.License},
        {"Flags", &read.head.Flags},
    };
    for (const auto &[element, text] : fields) {
        const pugi::xml_node node = collection.child(element);
        if (!node) {
            read.status = CollectionFileStatus::MissingElement;
            read.message = QStringLiteral("%1 has no %2 element.").arg(document.source(), QLatin1StringView(element));
            return read;
        }
        *text = elementText(node);
    }
    // The flags were enciphered as Windows-1252 codes, one character a byte.
    read.head.Flags = windows1252::decode(
        CipherString(windows1252::encodeLossy(read.head.Flags), flagsKey, CipherDirection::Decipher));
    return read;
}

} // namespace

CollectionRead ReadCollectionFile(const QString &path, const QByteArray &flagsKey)
{
    CollectionDocument document;
    const CollectionFileStatus loaded = document.load(path);
    return readHead(document, loaded, flagsKey);
}

CollectionRead ReadCollectionBytes(QByteArray fileBytes, const QByteArray &flagsKey)
{
    CollectionDocument document;
    const CollectionFileStatus loaded = document.parse(std::move(fileBytes));
    return readHead(document, loaded, flagsKey);
}
