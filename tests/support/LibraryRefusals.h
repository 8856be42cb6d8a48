#pragma once

#include "FileSizeLimit.h"
#include "LargeLibrary.h"
#include "LibraryFile.h"
#include "LockHolder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

#include <chrono>
#include <functional>

// A way the library file refuses the forms an install or a download brings, made real: the
// library file to start from, and what to run the install within.
struct LibraryRefusal {
    const char *what;
    QByteArray library;
    std::function<void(const std::function<void()> &run)> around;
    const char *reasonHolds; // in the reason the forms were not entered for
};

// Busy behind a holder that never lets go (one that the program has waited for once already, so
// that no wait is paid again), refused for its size, and a disk that cannot take the new file.
// The library file holds `entries`, and the disk's more besides than the disk takes; the size's
// holds fillers near what its readers take instead.
inline QList<LibraryRefusal> libraryRefusals(const QString &libraryPath, const QList<LibraryEntry> &entries)
{
    constexpr rlim_t kDiskBytes = 16 * 1024;
    LibraryEntry mine;
    mine.name = QStringLiteral("Mine");
    mine.location = QStringLiteral("mine.ktf");
    mine.library = QStringLiteral("Favorites");
    mine.description = QString(100, u'd');
    const QList<LibraryEntry> many = entries + QList<LibraryEntry>(200, mine);
    return {
        {"the library busy behind a stuck holder", libraryDocument(entries),
         [libraryPath](const std::function<void()> &run) {
             LockHolder stuck(libraryPath);
             ASSERT_TRUE(stuck.held());
             LibraryFile earlier(libraryPath);
             earlier.setLockTimeout(std::chrono::milliseconds(50));
             ASSERT_EQ(earlier.RemoveLibraryGroup(QStringLiteral("None")).status(), LibraryFileStatus::Busy);
             run();
         },
         "busy"},
        {"the library refusing the forms for its size",
         libraryDocument(libraryEntriesOfBytes(platform::kMaxWholeFileBytes - emptyLibraryDocumentSize() - 64,
                                               QStringLiteral("Filler"), QStringLiteral("1.0"))),
         [](const std::function<void()> &run) { run(); }, "64 MiB"},
        {"a disk that cannot take the new library", libraryDocument(many),
         [](const std::function<void()> &run) {
             const FileSizeLimit disk(kDiskBytes);
             run();
         },
         "File too large"},
    };
}
