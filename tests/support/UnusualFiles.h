#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// What may stand where a program expects its own regular file: a pipe that nobody writes, an
// endless device, a folder, links, and a file too large to be one of ours.
enum class UnusualFile { Fifo, DevZero, Directory, LinkToFile, LinkToFifo, Oversized };

struct UnusualFileCase {
    UnusualFile kind;
    const char *name;
    bool readable; // read like a regular file of that content
};

inline constexpr UnusualFileCase kUnusualFiles[] = {
    {UnusualFile::Fifo, "a FIFO", false},
    {UnusualFile::DevZero, "/dev/zero", false},
    {UnusualFile::Directory, "a directory", false},
    {UnusualFile::LinkToFile, "a symbolic link to a file", true},
    {UnusualFile::LinkToFifo, "a symbolic link to a FIFO", false},
    {UnusualFile::Oversized, "a file over the size cap", false},
};

// Puts a file of this kind at `path` (removing what was there); a link to a file points to a
// regular file holding `content`, and an oversized file has `oversize` bytes (sparse, so quick).
inline void makeUnusualFile(UnusualFile kind, const QString &path, const QByteArray &content, qint64 oversize)
{
    QDir(path).removeRecursively();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case UnusualFile::Fifo:
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        return;
    case UnusualFile::DevZero:
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        return;
    case UnusualFile::Directory:
        ASSERT_TRUE(QDir().mkpath(path));
        return;
    case UnusualFile::LinkToFile: {
        QFile target(path + QStringLiteral(".target"));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(target.write(content), content.size());
        target.close();
        ASSERT_TRUE(QFile::link(target.fileName(), path));
        return;
    }
    case UnusualFile::LinkToFifo:
        QFile::remove(path + QStringLiteral(".fifo"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path + QStringLiteral(".fifo")).constData(), 0600), 0);
        ASSERT_TRUE(QFile::link(path + QStringLiteral(".fifo"), path));
        return;
    case UnusualFile::Oversized: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(oversize));
        return;
    }
    }
}

// The kind of file at `path` without following a link: S_IFIFO, S_IFDIR, S_IFLNK, S_IFREG...
inline mode_t fileTypeAt(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// The names that may lead to one file: the file `real/LocalLibrary.xml` under `folder`, holding
// `content`, and the links to it that a user may make, absolute, relative, a chain of two, and one
// through a linked folder.
struct NamesOfOneFile {
    QString file;
    QStringList links;
};

inline void makeNamesOfOneFile(const QString &folder, const QByteArray &content, NamesOfOneFile &names)
{
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("real")));
    names.file = folder + QStringLiteral("/real/LocalLibrary.xml");
    QFile file(names.file);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
    file.close();
    const std::pair<const char *, const char *> links[] = {
        {"absolute.xml", nullptr},
        {"relative.xml", "real/LocalLibrary.xml"},
        {"chained.xml", "relative.xml"},
        {"linked-folder", "."},
    };
    for (const auto &[name, target] : links) {
        const QByteArray to = target ? QByteArray(target) : QFile::encodeName(names.file);
        ASSERT_EQ(::symlink(to.constData(), QFile::encodeName(folder + u'/' + QLatin1StringView(name)).constData()), 0);
    }
    names.links
        = QStringList{folder + QStringLiteral("/absolute.xml"), folder + QStringLiteral("/relative.xml"),
                      folder + QStringLiteral("/chained.xml"), folder + QStringLiteral("/linked-folder/chained.xml")};
}

// Runs `work` and fails the test unless it ends within `limit`. A reader blocked on a FIFO at
// `path` is then freed by opening the FIFO's writing end, so the test ends either way.
inline void expectEndsPromptly(const QString &path, const std::function<void()> &work,
                               std::chrono::seconds limit = std::chrono::seconds(10))
{
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(limit) == std::future_status::ready) {
        done.get();
        return;
    }
    ADD_FAILURE() << "still reading " << path.toStdString() << " after " << limit.count() << " s";
    for (const QString &fifo : {path, path + QStringLiteral(".fifo")}) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    done.wait();
}
