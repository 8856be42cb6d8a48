/*
 * Each UTF-16 unit is tested in turn, and the name is refused at the first separator or control
 * unit.
 */
#include "FileNames.h"

#include "Text.h"

bool isPlainFileName(const QString &name)
{
    if (isBlank(name))
        return false;
    if (name == u"." || name == u"..")
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\')
            return false;
        // Controls here are C0 below 0x20, DEL, and the C1 range 0x80 to 0x9F.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            return false;
    }
    return true;
}
