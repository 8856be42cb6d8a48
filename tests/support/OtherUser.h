#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <vector>

// A second user of the machine (the system's "nobody", in its own group), for what files shared
// between users must do. Only root may act as another user or give it files, so a test that
// needs one skips, and says so, where it does not run as root.
struct OtherUser {
    uid_t uid = 0;
    gid_t gid = 0;

    static std::optional<OtherUser> nobody()
    {
        if (::geteuid() != 0)
            return std::nullopt;
        const passwd *entry = ::getpwnam("nobody");
        if (!entry)
            return std::nullopt;
        return OtherUser{entry->pw_uid, entry->pw_gid};
    }

    // Makes `process` start as this user, in its group alone; a write past `maxFileBytes` then
    // fails, as on a full disk.
    void startAs(QProcess &process, rlim_t maxFileBytes = RLIM_INFINITY) const
    {
        const OtherUser user = *this;
        process.setChildProcessModifier([user, maxFileBytes] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{maxFileBytes, maxFileBytes};
            if ((maxFileBytes != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                || ::setgroups(1, &user.gid) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)
                ::_exit(126);
        });
    }
};

// While it lives, the process opens, makes and changes files as `user` would (its effective user
// and groups are the user's), as a saver who is not root; root again afterwards.
class ActingAs {
public:
    explicit ActingAs(const OtherUser &user) : m_groups(size_t(std::max(0, ::getgroups(0, nullptr))))
    {
        m_groups.resize(size_t(std::max(0, ::getgroups(int(m_groups.size()), m_groups.data()))));
        m_acting = ::setgroups(1, &user.gid) == 0 && ::setegid(user.gid) == 0 && ::seteuid(user.uid) == 0;
    }
    ~ActingAs()
    {
        if (::seteuid(0) == 0 && ::setegid(0) == 0)
            ::setgroups(m_groups.size(), m_groups.data());
    }
    ActingAs(const ActingAs &) = delete;
    ActingAs &operator=(const ActingAs &) = delete;

    bool acting() const { return m_acting; }

private:
    std::vector<gid_t> m_groups;
    bool m_acting = false;
};

// Who owns the file at `path` and its permission bits, as "owner:group:mode" ("65534:65534:664"),
// without following a link there; "<missing>" when there is nothing.
inline QString ownership(const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("<missing>");
    return QStringLiteral("%1:%2:%3").arg(status.st_uid).arg(status.st_gid).arg(status.st_mode & 07777, 0, 8);
}

inline QString ownership(uid_t owner, gid_t group, mode_t mode)
{
    return QStringLiteral("%1:%2:%3").arg(owner).arg(group).arg(mode, 0, 8);
}

// The file's inode: the same after a save in place, another after a save that replaced it.
inline ino_t inodeOf(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}
