/*
 * Reads a zip-based Open Packaging archive from memory into a list of named parts and writes those
 * parts back out as a deflated archive, without touching disk. read() opens the bytes through
 * libzip and makes two passes. The first counts every entry name in its comparable form. The
 * second copies only file entries whose names pass isSafePartName and occur once, checking each
 * part's size and the running total against the class limits before allocating. find, remove and
 * set all match names through comparableName, so look-ups ignore letter case and percent-encoding,
 * and write() emits the parts in their vector order.
 */
#include "OoxmlPackage.h"

#include <QHash>
#include <QUrl>

#include <zip.h>

#include <memory>

namespace platform {

namespace {

// Builds a temporary zip_error_t from the bare code because zip_error_strerror takes an error
// object, not a code; the object is finalised before returning.
QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Only ASCII letters count, so "C:" is caught as a drive while a non-Latin letter before a colon
// is not.
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Markup compresses well even at the fastest level, and the user waits for the save.
constexpr zip_uint32_t CompressionLevel = 1;

// Deleters for std::unique_ptr, so every early return in read() releases the open archive and
// entry; zip_discard closes the archive without writing anything back.
struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct FileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

} // namespace

// The size check comes before any libzip call, so an oversized buffer is never parsed. The source
// is made with freep 0: it reads directly from archive's bytes without freeing them, so archive
// must outlive the whole read.
Result<OoxmlPackage::ReadStatus, OoxmlPackage> OoxmlPackage::read(const QByteArray &archive)
{
    using Read = Result<ReadStatus, OoxmlPackage>;
    OoxmlPackage package;
    if (archive.size() > MaxArchiveBytes)
        return Read::failure(ReadStatus::TooLarge,
                             QStringLiteral("the file is larger than %1 MB").arg(MaxArchiveBytes >> 20));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    if (!source) {
        const QString detail = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return Read::failure(ReadStatus::Damaged, detail);
    }
    // ZIP_CHECKCONS runs libzip's stricter consistency checks first; only a duplicate-name error
    // falls back to an open without them.
    std::unique_ptr<zip_t, ArchiveCloser> zip(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip && zip_error_code_zip(&error) == ZIP_ER_EXISTS) {
        // Two entries of one name fail the consistency check; both are dropped below, so the
        // rest of the archive is still read.
        zip_error_fini(&error);
        // A finalised error must be initialised again before the second open can report into it.
        zip_error_init(&error);
        zip.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
    }
    // On this path no archive has taken the source, so it is freed here. ZIP_ER_NOZIP becomes
    // NotZip, which lets the caller say the file is not a Word document; any other code becomes
    // Damaged.
    if (!zip) {
        const int code = zip_error_code_zip(&error);
        const QString detail = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        zip_source_free(source);
        return Read::failure(code == ZIP_ER_NOZIP ? ReadStatus::NotZip : ReadStatus::Damaged, detail);
    }
    zip_error_fini(&error);

    // A negative count is libzip's error result. The MaxParts cap of 10000 is checked before the
    // names vector is sized from the count.
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count < 0 || count > MaxParts)
        return Read::failure(ReadStatus::TooLarge, QStringLiteral("the archive has too many entries"));
    // Names that more than one entry carries (letter case and percent-encoding ignored): which
    // one a reader would take is anybody's guess, so none is.
    QHash<QString, int> nameCount;
    // All names are counted before any entry is kept, because a duplicate later in the archive
    // must also exclude the earlier one. For example, "word/document.xml" and
    // "Word/Document%2Exml" both fold to "word/document.xml", that key counts 2, and both entries
    // are skipped.
    std::vector<QString> names(static_cast<size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(zip.get(), zip_uint64_t(i), 0);
        if (!name)
            return Read::failure(ReadStatus::Damaged, QStringLiteral("entry %1 cannot be read").arg(i + 1));
        names[size_t(i)] = QString::fromUtf8(name);
        ++nameCount[comparableName(names[size_t(i)])];
    }

    // Only kept entries add to the total; folder, unsafe and duplicate entries never count toward
    // MaxTotalBytes.
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString &name = names[size_t(i)];
        if (name.endsWith(QLatin1Char('/')))
            continue; // a folder entry carries no part
        if (!isSafePartName(name) || nameCount.value(comparableName(name)) > 1)
            continue;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return Read::failure(ReadStatus::Damaged, QStringLiteral("entry %1 cannot be read").arg(i + 1));
        // Both limits use the declared size, before any buffer is allocated. Because ||
        // short-circuits, total grows only when the per-part check has passed.
        if (stat.size > zip_uint64_t(MaxPartBytes) || (total += qint64(stat.size)) > MaxTotalBytes)
            return Read::failure(ReadStatus::TooLarge, QStringLiteral("the entry \"%1\" is too large").arg(name));
        std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(zip.get(), zip_uint64_t(i), 0));
        if (!file)
            return Read::failure(ReadStatus::Damaged,
                                 QStringLiteral("the entry \"%1\" cannot be opened: %2")
                                     .arg(name, QString::fromUtf8(zip_strerror(zip.get()))));
        // The buffer is left unzeroed because the loop overwrites it. The loop ends early when
        // zip_fread returns 0 at the end of data or a negative value on error.
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        qint64 got = 0;
        zip_int64_t n = 0;
        while (got < data.size() && (n = zip_fread(file.get(), data.data() + got, zip_uint64_t(data.size() - got))) > 0)
            got += n;
        // The read past the declared size must find the end; reaching it checks the CRC.
        char probe;
        // The one-byte probe runs only when the declared size was fully read. For an entry
        // declared as 10 bytes that holds 12, the loop reads 10 and the probe returns 1, which
        // gives "more data". A zero-size entry skips the loop and is still probed.
        if (n >= 0 && got == data.size())
            n = zip_fread(file.get(), &probe, 1);
        if (n != 0 || got != data.size()) {
            QString reason;
            if (n < 0)
                reason = QString::fromUtf8(zip_file_strerror(file.get()));
            else if (got < data.size())
                reason = QStringLiteral("it holds less data than its declared size");
            else
                reason = QStringLiteral("it holds more data than its declared size");
            return Read::failure(ReadStatus::Damaged,
                                 QStringLiteral("the entry \"%1\" is damaged: %2").arg(name, reason));
        }
        package.m_parts.push_back({name, std::move(data)});
    }
    return Read::success(std::move(package));
}

// Builds the archive in an empty in-memory source and reads the finished bytes back out. Each
// part's source points at part.data with freep 0, so the bytes are read in place; m_parts cannot
// change meanwhile because the method is const.
Result<Outcome, QByteArray> OoxmlPackage::write() const
{
    using Written = Result<Outcome, QByteArray>;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) {
        const QString detail = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return Written::failure(detail);
    }
    zip_t *zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!zip) {
        const QString detail = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        zip_source_free(buffer);
        return Written::failure(detail);
    }
    zip_error_fini(&error);
    // Keep the buffer alive after zip_close so the finished archive can be read back from it.
    zip_source_keep(buffer);
    // This guard drops the reference added by zip_source_keep on every return below, whether it
    // succeeds or fails.
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keep(buffer, &zip_source_free);

    for (const Part &part : m_parts) {
        // A failed zip_source_buffer yields index -1, so a failed source and a failed add share
        // one branch. The source is freed there only because no archive took it.
        zip_source_t *source = zip_source_buffer(zip, part.data.constData(), zip_uint64_t(part.data.size()), 0);
        const QByteArray name = part.name.toUtf8();
        const zip_int64_t index = source ? zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            const QString detail = QString::fromUtf8(zip_strerror(zip));
            if (source)
                zip_source_free(source);
            zip_discard(zip);
            return Written::failure(detail);
        }
        // The archive owns the source from here on.
        if (zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, CompressionLevel) != 0) {
            const QString detail = QString::fromUtf8(zip_strerror(zip));
            zip_discard(zip);
            return Written::failure(detail);
        }
    }
    // zip_close does the actual compressing and writing into buffer. When it fails the archive is
    // still open and must be discarded.
    if (zip_close(zip) != 0) {
        const QString detail = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        return Written::failure(detail);
    }

    // After the close, buffer holds the finished archive. Its size comes from stat, it must be
    // opened before reading, and a single read of that size that comes back short is a failure.
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(buffer) != 0)
        return Written::failure(zipErrorText(zip_error_code_zip(zip_source_error(buffer))));
    QByteArray archive(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t n = zip_source_read(buffer, archive.data(), stat.size);
    zip_source_close(buffer);
    if (n < 0 || zip_uint64_t(n) != stat.size)
        return Written::failure(QStringLiteral("the archive could not be assembled"));
    return Written::success(std::move(archive));
}

// Example: "word/%2e%2e/x.xml" passes as written but decodes to "word/../x.xml", whose ".."
// segment rejects it. "a//b" and "a/" are rejected for their empty segments, and "C:x" for its
// drive.
bool OoxmlPackage::isSafePartName(const QString &name)
{
    // Part names are URIs, so a reader may decode "%2e%2e" to ".."; both forms must pass.
    for (const QString &form : {name, decodedName(name)}) {
        if (form.isEmpty() || form.startsWith(QLatin1Char('/')) || form.contains(QLatin1Char('\\')))
            return false;
        if (form.size() >= 2 && form[1] == QLatin1Char(':') && isAsciiLetter(form[0]))
            return false; // a drive
        for (const QStringView segment : QStringView(form).split(QLatin1Char('/'))) {
            if (segment.isEmpty() || segment == u"." || segment == u"..")
                return false;
        }
    }
    return true;
}

// A name without '%' is returned as it is; otherwise its UTF-8 bytes are percent-decoded.
QString OoxmlPackage::decodedName(const QString &name)
{
    return name.contains(QLatin1Char('%')) ? QUrl::fromPercentEncoding(name.toUtf8()) : name;
}

// Example: "Word/Document%2Exml" and "word/document.xml" both give "word/document.xml".
QString OoxmlPackage::comparableName(const QString &name)
{
    return decodedName(name).toCaseFolded();
}

// A linear scan where the first match wins. The pointer stays valid only until set appends or
// remove erases.
QByteArray *OoxmlPackage::find(const QString &name)
{
    const QString wanted = comparableName(name);
    for (Part &part : m_parts) {
        if (comparableName(part.name) == wanted)
            return &part.data;
    }
    return nullptr;
}

const QByteArray *OoxmlPackage::find(const QString &name) const
{
    // Reuses the non-const scan, which changes nothing.
    return const_cast<OoxmlPackage *>(this)->find(name);
}

bool OoxmlPackage::remove(const QString &name)
{
    const QString wanted = comparableName(name);
    for (auto it = m_parts.begin(); it != m_parts.end(); ++it) {
        if (comparableName(it->name) == wanted) {
            m_parts.erase(it);
            return true;
        }
    }
    return false;
}

void OoxmlPackage::set(const QString &name, const QByteArray &data)
{
    if (QByteArray *existing = find(name))
        *existing = data;
    else
        m_parts.push_back({name, data});
}

} // namespace platform
