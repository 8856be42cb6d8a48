#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace platform {

// The parts of an Open Packaging (zip) file, held in memory in archive order. Nothing is ever
// extracted to disk, and sizes are checked against fixed limits before anything is allocated.
// A package is copied into the user's documents, not trusted: entries whose names could point
// outside the package (see isSafePartName) or that share a name with another entry are left out
// on reading, so they never reach a document written from it.
class OoxmlPackage {
public:
    struct Part {
        QString name; // as stored in the archive, without a leading '/'
        QByteArray data;
    };

    static constexpr qint64 MaxArchiveBytes = qint64(256) << 20;
    static constexpr qint64 MaxPartBytes = qint64(128) << 20;
    static constexpr qint64 MaxTotalBytes = qint64(512) << 20;
    static constexpr qint64 MaxParts = 10000;

    enum class ReadStatus { Ok, NotZip, Damaged, TooLarge };

    // Reads every file entry of the archive but the ones left out above. On failure the message
    // says what was wrong.
    static Result<ReadStatus, OoxmlPackage> read(const QByteArray &archive);
    // The archive bytes of the current parts (deflated), or what went wrong.
    Result<Outcome, QByteArray> write() const;

    // Relative, with no drive, no backslash and no empty, "." or ".." segment, before and after
    // percent-decoding.
    static bool isSafePartName(const QString &name);
    // The name with its percent-encoding decoded, as a reader resolving it would see it.
    static QString decodedName(const QString &name);
    // What two names that mean the same part have in common (decoded, letter case folded).
    static QString comparableName(const QString &name);

    const std::vector<Part> &parts() const { return m_parts; }
    // Part names compare without regard to letter case and percent-encoding, as the packaging
    // rules say.
    QByteArray *find(const QString &name);
    const QByteArray *find(const QString &name) const;
    bool remove(const QString &name);
    // Replaces the part of that name or adds it at the end.
    void set(const QString &name, const QByteArray &data);

private:
    std::vector<Part> m_parts;
};

} // namespace platform
