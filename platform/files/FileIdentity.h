#pragma once

#include <QByteArray>

#include <sys/types.h>

#include <optional>

namespace platform {

// Who owns a file and what it permits: what a save keeps of the file it replaces, as editors
// do, so that a file shared with a group, or saved by root for its user, stays usable by those
// it was usable by.
struct FileIdentity {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0; // the permission bits, with the set-id and sticky bits

    // That of the regular file at `path` (its links followed); none when there is no such file.
    static std::optional<FileIdentity> of(const QByteArray &path);

    // Gives the open file this owner, group and mode. False, with errno set, when the owner or
    // the group cannot be given (only root may give a file to another user); the mode is then
    // left as it was.
    bool giveTo(int fd) const;
    // As much of it as the caller may give, for a new file that goes with this one (its backup,
    // its lock): the owner and group, else the group alone, and the mode.
    void giveWhatCanBeGivenTo(int fd) const;
};

} // namespace platform
