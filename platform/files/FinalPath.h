#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Where a path finally leads: the path with the symbolic links of its last part followed, to a
// file or to a name no file has yet (a link whose file is gone). Only the last part needs
// following: whichever way the folders on the way are reached, a name beside the final one lies
// in that same folder. Links are followed as the kernel follows them when the path is opened,
// and no further, so whatever can be read through a path can be written through it.
struct FinalPath {
    QByteArray path; // encoded for the system; empty when error is set
    int error = 0; // ELOOP: a loop of links, or a chain longer than the kernel follows

    explicit operator bool() const { return error == 0; }
    // The final path, or the error's text ("Too many levels of symbolic links").
    QString text() const;
};

FinalPath finalPath(const QString &path);

} // namespace platform
