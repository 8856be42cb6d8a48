/*
 * Reads a collection file's header, from a path or from bytes already in memory. Both entry points
 * load or parse a CollectionDocument and hand it, with its load status, to readHead. readHead
 * turns a bad status into a failure that carries the document's message. Otherwise it takes the
 * Name, Description, License and Flags elements below the collection node, checks each against its
 * length cap, and finally deciphers the flags with the given key.
 */
#include "ReadCollectionFile.h"

#include "LibraryFile.h"
#include "Text.h"
#include "Windows1252.h"
#include "XmlText.h"

#include <utility>

namespace {

CollectionRead readHead(CollectionDocument &document, CollectionFileStatus loaded, const QByteArray &flagsKey)
{
    // A document that did not load gives no head at all: the failure keeps the load status and the
    // document's own message.
    if (loaded != CollectionFileStatus::Ok)
        return CollectionRead::failure(loaded, document.message());

    CollectionHead head;
    const pugi::xml_node collection = document.collection();
    // What goes into every form entered is kept short; only the description is cut to fit.
    const struct {
        const char *element;
        QString *text;
        // Compared with QString::size(), so the cap counts UTF-16 code units.
        qsizetype cap;
        bool cutToFit;
    } fields[] = {
        {"Name", &head.Name, kMaxLibraryFieldLength, false},
        {"Description", &head.Description, kMaxLibraryFieldLength, true},
        {"License", &head.License, kMaxCollectionLicenseLength, false},
        {"Flags", &head.Flags, kMaxLibraryFieldLength, false},
    };
    // Fields are read in this table's order, so a failure's head holds every field before the
    // failing one. For TooLarge it also holds the overlong text, which is assigned before its
    // check.
    for (const auto &[element, text, cap, cutToFit] : fields) {
        const pugi::xml_node node = collection.child(element);
        if (!node) {
            return CollectionRead::failure(
                CollectionFileStatus::MissingElement,
                QStringLiteral("%1 has no %2 element.").arg(document.source(), QLatin1StringView(element)),
                std::move(head));
        }
        *text = elementText(node);
        if (text->size() <= cap)
            continue;
        // Only Description is cut. An overlong Name, License or Flags refuses the whole file.
        if (!cutToFit) {
            return CollectionRead::failure(CollectionFileStatus::TooLarge,
                                           QStringLiteral("The %1 of %2 is longer than the %3 characters it may have.")
                                               .arg(QLatin1StringView(element), document.source())
                                               .arg(cap),
                                           std::move(head));
        }
        *text = text->left(keptLength(*text, cap)); // a copy: the cut text keeps no room for the rest
        // Only one field may be cut, so a single notice is enough.
        head.notice
            = QStringLiteral("The collection's %1 was cut to %2 characters.").arg(QLatin1StringView(element)).arg(cap);
    }
    // The flags were enciphered as Windows-1252 codes, one character a byte.
    head.Flags
        = windows1252::decode(CipherString(windows1252::encodeLossy(head.Flags), flagsKey, CipherDirection::Decipher));
    // The Flags cap above was measured on the enciphered text, before this deciphering.
    return CollectionRead::success(std::move(head));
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
    // The bytes are moved into the parser, so the caller's copy is not kept here.
    const CollectionFileStatus loaded = document.parse(std::move(fileBytes));
    return readHead(document, loaded, flagsKey);
}
