#pragma once

#include <QString>

// Makes sure there is a library file before a program reads it or enters forms into it: a
// missing one comes back from its backup (path + ".bak"), whole or not at all, and with no backup
// either (a first start of the library, or a reader whose user never started it) an empty library
// is made, folder and all, as an installer would. A link at the backup's name is no backup: it is
// never followed. A file that is there, even one that cannot be read, is left as it is, and so is
// a symbolic link whose file is gone (reading the library reports it). True when a file was
// restored or made.
bool restoreLibraryFile(const QString &path);
