// Fuzzes the page host's reader of <object> and <param> elements, and the pieces the host takes
// from them. The input is a page's bytes, read as UTF-8 as the host reads a page.
#include "PageObjects.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<PageObject> objects = readPageObjects(html);
    // Every object starts with its own "<object", so there cannot be more of them than that.
    if (objects.size() > html.count(QLatin1String("<object"), Qt::CaseInsensitive))
        __builtin_trap();
    for (const PageObject &object : objects) {
        const QString classId = classIdOf(object.classId);
        if (!classId.isEmpty() && (!classId.startsWith(u'{') || !classId.endsWith(u'}')))
            __builtin_trap();
        if (pixelLength(object.width) < 0 || pixelLength(object.height) < 0)
            __builtin_trap();
        for (const auto &[name, value] : object.params) {
            // Decoded text never grows past the text it came from.
            if (name.size() > html.size() || value.size() > html.size())
                __builtin_trap();
        }
    }
    decodeEntities(html);
    return 0;
}
