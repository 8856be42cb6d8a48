#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <string_view>

namespace platform {

// A file of this system's own that a living process uses, such as a page's downloaded form: held
// by a kernel lock (flock) for as long as the object lives, and removed with it. The kernel drops
// the lock when the holder dies, so removeUnheldFilesIn takes what dead holders left and never a
// file in use. Only files whose names this system alone makes are held and cleaned up this way.
class HeldFile {
public:
    HeldFile() = default;
    // Removes the file, unless its name no longer names the file that was held.
    ~HeldFile();
    HeldFile(HeldFile &&other) noexcept;
    HeldFile &operator=(HeldFile &&other) noexcept;
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    // Takes hold of the regular file at path (a symbolic link is not followed), letting go of the
    // one held before; false when there is none, or when it was removed or replaced before it
    // could be held.
    bool hold(const QString &path);
    bool isHeld() const { return m_fd >= 0; }
    QString fileName() const { return m_path; }

private:
    void release();

    QString m_path;
    int m_fd = -1;
};

// Whether `name` (in the folder dirFd, or AT_FDCWD) still names the file open as fd: neither
// removed nor replaced since, a link at the name being no such name.
bool stillNamed(int dirFd, const char *name, int fd);

// Removes the regular files in `folder` whose names `isOurs` accepts and that nobody holds, by
// HeldFile or by a save in progress (PendingFile). Each is locked before it goes, and removed
// only while its name still names the file that was locked.
void removeUnheldFilesIn(const QString &folder, const std::function<bool(std::string_view name)> &isOurs);
// The same for a folder named in the file system's own bytes.
void removeUnheldFilesIn(const QByteArray &folder, const std::function<bool(std::string_view name)> &isOurs);

} // namespace platform
