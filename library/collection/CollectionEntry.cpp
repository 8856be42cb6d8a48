/*
 * Reads one Files entry of a collection. Its name is checked to be a single plain file name within
 * the byte limit, and its FileData is decoded into bytes. Either step returns its reason in words
 * instead of throwing. The installer uses both to decide, entry by entry, what to write into the
 * forms folder.
 */
#include "CollectionEntry.h"

#include "FileNames.h"
#include "XmlText.h"

#include <QFile>

namespace {

const QString kKeepMark = QStringLiteral("(NO)");
// The longest file name the file systems of Linux take (NAME_MAX).
constexpr qsizetype kMaxFileNameBytes = 255;

} // namespace

CollectionEntryName readCollectionEntryName(pugi::xml_node entry)
{
    CollectionEntryName entryName;
    const pugi::xml_node fileName = entry.child("FileName");
    if (!fileName) {
        entryName.refusal = QStringLiteral("The entry has no FileName.");
        return entryName;
    }
    // fileName keeps the raw text even when the entry is refused, so reports can still name it.
    entryName.fileName = elementText(fileName);
    entryName.name = entryName.fileName;
    if (entryName.name.startsWith(kKeepMark)) {
        entryName.keepExisting = true;
        entryName.name.remove(kKeepMark);
    }
    if (!isPlainFileName(entryName.name)) {
        entryName.refusal = QStringLiteral("The file name is not one plain file name.");
        // Only the target name is cleared; the refusal and the raw FileName stay for the report.
        entryName.name.clear();
    } else if (QFile::encodeName(entryName.name).size() > kMaxFileNameBytes) {
        entryName.refusal
            = QStringLiteral("The file name is longer than the %1 bytes a file name may have.").arg(kMaxFileNameBytes);
        entryName.name.clear();
    }
    return entryName;
}

platform::Result<platform::Outcome, QByteArray> readCollectionEntryData(pugi::xml_node entry)
{
    using Read = platform::Result<platform::Outcome, QByteArray>;
    const pugi::xml_node data = entry.child("FileData");
    if (!data)
        return Read::failure(QStringLiteral("The entry has no FileData."));
    // Checked before decoding, so a missing declaration gets its own message rather than the one
    // for bad data.
    if (declaredEncoding(data) == BinaryEncoding::None)
        return Read::failure(QStringLiteral("The FileData declares neither bin.base64 nor bin.hex."));
    std::optional<QByteArray> bytes = elementBytes(data);
    if (!bytes)
        return Read::failure(QStringLiteral("The FileData is not valid in the encoding it declares."));
    return Read::success(std::move(*bytes));
}
