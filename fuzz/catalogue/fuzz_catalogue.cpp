// Fuzzes the online catalogue as the library program takes it from the forms server: the
// reader of library entries, then the tree and the installed-library list built from them.
#include "InstalledLibraries.h"
#include "LibraryFile.h"
#include "LibraryTreeModel.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const LibraryRead read = readLibraryEntries(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!read) {
        if (!read->entries.isEmpty() || read.message().isEmpty())
            __builtin_trap(); // a document that cannot be read gives a reason and no entries
        return 0;
    }

    Stackwell::LibraryTreeModel tree;
    tree.addEntries(read->entries);
    // Every entry within the depth limit is findable under its own name and path.
    for (const LibraryEntry &entry : read->entries) {
        if (entry.library.count(QLatin1String("||")) >= Stackwell::LibraryTreeModel::MaxDepth)
            continue;
        const Stackwell::LibraryNode *form = tree.findForm(entry.name, entry.library);
        if (!form || !form->isForm() || form->name() != entry.name || form->library() != entry.library)
            __builtin_trap();
    }
    for (int row = 0; row < tree.rowCount(); ++row)
        tree.data(tree.index(row, 0));
    tree.nodesToOpen();

    // A rewrite of what was read reads back the same.
    const LibraryRead again = readLibraryEntries(libraryDocument(read->entries));
    if (!again || again->entries.size() != read->entries.size())
        __builtin_trap();

    installedLibraries(read->entries);
    return 0;
}
