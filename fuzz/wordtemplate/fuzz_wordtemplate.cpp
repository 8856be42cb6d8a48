// Fuzzes the Word template reader. Each input is taken two ways: as the bytes of a template file,
// and as a package written as text ("--- name" lines before each part's bytes), which is zipped
// here so that mutations reach the parts' XML without breaking the archive's checksums. A
// document made from either is filled, written and read back: what we write must open again.
#include "OoxmlDocument.h"
#include "OoxmlPackage.h"

#include <QSet>
#include <QUrl>

#include <cstddef>
#include <cstdint>

using platform::OoxmlDocument;
using platform::OoxmlPackage;

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Checked here, not with the reader's own helpers: nothing the reader keeps points outside the
// package or means the same part as another (part names are URIs: letter case and
// percent-encoding do not count), and no macro project is left in a document.
void checkParts(const OoxmlPackage &package, bool isDocument)
{
    QSet<QString> seen;
    for (const OoxmlPackage::Part &part : package.parts()) {
        const QString decoded = QUrl::fromPercentEncoding(part.name.toUtf8());
        for (const QString &name : {part.name, decoded}) {
            check(!name.isEmpty() && !name.startsWith(u'/') && !name.contains(u'\\'));
            check(!(name.size() >= 2 && name[1] == u':' && name[0].isLetter() && name[0].unicode() < 128));
            check(!name.split(u'/').contains(QStringLiteral("..")));
        }
        check(!seen.contains(decoded.toCaseFolded()));
        seen.insert(decoded.toCaseFolded());
        if (isDocument)
            check(decoded.split(u'/').last().compare(QStringLiteral("vbaProject.bin"), Qt::CaseInsensitive) != 0);
    }
}

// "--- name\n" starts each part; its bytes run to the next such line.
bool packageFromText(const QByteArray &text, OoxmlPackage *package)
{
    const QByteArray marker = "--- ";
    if (!text.startsWith(marker))
        return false;
    qsizetype at = 0;
    while (at >= 0 && at < text.size()) {
        const qsizetype nameEnd = text.indexOf('\n', at);
        if (nameEnd < 0)
            return false;
        const QString name = QString::fromUtf8(text.mid(at + marker.size(), nameEnd - at - marker.size()));
        const qsizetype next = text.indexOf("\n" + marker, nameEnd);
        package->set(name, text.mid(nameEnd + 1, next < 0 ? -1 : next - nameEnd - 1));
        at = next < 0 ? -1 : next + 1;
    }
    return true;
}

void fill(OoxmlDocument &document)
{
    const QString names[] = {QStringLiteral("Name"), QStringLiteral("City"), QStringLiteral("Note")};
    for (const QString &name : names) {
        if (!document.bookmarkExists(name))
            continue;
        if (!document.setFormFieldResult(name, QStringLiteral("Ann & <Co>\nRome")))
            document.typeAtBookmark(name, QStringLiteral("a longer text\twith a tab\nand a line"));
    }
    document.homeKey();
}

void makeDocument(OoxmlPackage package)
{
    const auto document
        = OoxmlDocument::fromTemplate(std::move(package), QStringLiteral("Fuzz"), QStringLiteral("/nonexistent"), {});
    if (!document)
        return;
    fill(*document.value());
    const auto docx = document.value()->toBytes();
    check(bool(docx));

    auto written = OoxmlPackage::read(docx.value());
    check(bool(written));
    checkParts(written.value(), true);
    check(bool(OoxmlDocument::fromTemplate(std::move(written).value(), QStringLiteral("Fuzz"),
                                           QStringLiteral("/nonexistent"), {})));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    if (auto package = OoxmlPackage::read(input)) {
        checkParts(package.value(), false);
        makeDocument(std::move(package).value());
    }

    OoxmlPackage fromText;
    if (packageFromText(input, &fromText)) {
        // Names the zip writer refuses, such as an empty one, end the text way here.
        const auto archive = fromText.write();
        if (!archive)
            return 0;
        if (auto reread = OoxmlPackage::read(archive.value()))
            makeDocument(std::move(reread).value());
    }
    return 0;
}
