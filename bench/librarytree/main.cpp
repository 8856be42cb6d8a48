// bench_librarytree [runs]: builds library files of 1,000 and 10,000 forms (20 forms a category,
// so 10,000 forms lie in 500 categories) and times, for each, what the library program does with
// the file: reading its entries, one AddLibraryForm rewrite (lock, read, write, flush, rename,
// backup), and loading it with LoadLibraryTree into the library window's real tree, laid out and
// painted. Prints the figures of both sizes and how they grow.
#include "LibraryFile.h"
#include "LibraryProgram.h"
#include "LibraryTreeModel.h"
#include "frmLibrary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kFormsPerCategory = 20;

// Categories two deep: publishers, each with its own categories.
QString categoryOf(int category)
{
    return QStringLiteral("Publisher %1||Category %2").arg(category / 25).arg(category);
}

QList<LibraryEntry> makeEntries(int forms)
{
    QList<LibraryEntry> entries;
    entries.reserve(forms);
    for (int i = 0; i < forms; ++i) {
        LibraryEntry entry;
        entry.name = QStringLiteral("Form %1 && Sons").arg(i);
        entry.location = LibraryFile::installedLocation(QStringLiteral("form%1.ktf").arg(i));
        entry.library = categoryOf(i / kFormsPerCategory);
        entry.expanded = QStringLiteral("True");
        entry.description = QStringLiteral("A business form for everyday use, number %1 of the catalogue.").arg(i);
        entry.publisher = QStringLiteral("Publisher %1").arg(i / kFormsPerCategory / 25);
        entry.cost = QStringLiteral("FREE");
        entry.collection = entry.library;
        entry.version = QStringLiteral("1.0");
        entries.append(entry);
    }
    return entries;
}

struct Timing {
    double first = 0; // the first run, on a fresh heap, as when the program starts
    double best = 0;
    double median = 0;
};

Timing timeRuns(int runs, const std::function<void()> &run)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double first = samples.front();
    std::sort(samples.begin(), samples.end());
    return {first, samples.front(), samples[samples.size() / 2]};
}

// One thing the library program does with its file. The tree window adds its own here: loading
// the file into the real tree.
struct Measure {
    const char *what;
    std::function<bool(LibraryFile &file, int forms)> run; // false when it did not do its work
};

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const int sizes[] = {1000, 10000};
    int round = 0;

    // The window as the program makes it; its user hive lies in a folder of its own.
    QTemporaryDir profile;
    qputenv("XDG_CONFIG_HOME", profile.filePath(QStringLiteral("config")).toUtf8());
    Stackwell::LibraryProgram program;
    Stackwell::frmLibrary window(program.services());
    window.show();
    const Measure measures[] = {
        {"read entries",
         [](LibraryFile &file, int forms) {
             const LibraryRead read = file.read();
             return read && read->entries.size() == forms;
         }},
        {"AddLibraryForm rewrite",
         [&round](LibraryFile &file, int forms) {
             // Re-installs a form of the middle category, whose other 19 entries take the version.
             const int form = forms / 2;
             const QString library = categoryOf(form / kFormsPerCategory);
             const LibraryWriteResult result = file.AddLibraryForm(
                 QStringLiteral("Form %1 && Sons").arg(form), QStringLiteral("form%1.ktf").arg(form), library,
                 QStringLiteral("Updated"), QStringLiteral("Publisher"), QStringLiteral("2.%1").arg(++round), library);
             return result && result->matched == 1;
         }},
        {"LoadLibraryTree",
         [&window](LibraryFile &file, int forms) {
             window.treeModel().clear();
             window.LoadLibraryTree(file.path());
             QCoreApplication::processEvents(); // the view lays the tree out and paints it
             const int categories = forms / kFormsPerCategory;
             return window.treeModel().nodeCount() == forms + categories + (categories + 24) / 25;
         }},
    };

    QTemporaryDir dir;
    std::vector<std::vector<Timing>> timings;
    for (const int forms : sizes) {
        const QString path = dir.filePath(QStringLiteral("LocalLibrary-%1.xml").arg(forms));
        const QByteArray document = libraryDocument(makeEntries(forms));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(document) != document.size()) {
            std::fprintf(stderr, "bench_librarytree: cannot write %s\n", qPrintable(path));
            return 1;
        }
        out.close();
        std::printf("%6d forms in %3d categories: %.2f MB\n", forms, forms / kFormsPerCategory,
                    double(document.size()) / 1e6);

        LibraryFile file(path);
        std::vector<Timing> row;
        for (const Measure &measure : measures) {
            bool ok = true;
            row.push_back(timeRuns(runs, [&] { ok = measure.run(file, forms) && ok; }));
            if (!ok) {
                std::fprintf(stderr, "bench_librarytree: %s failed with %d forms\n", measure.what, forms);
                return 1;
            }
            std::printf("  %-24s first %8.2f ms  best %8.2f ms  median %8.2f ms\n", measure.what, row.back().first,
                        row.back().best, row.back().median);
        }
        timings.push_back(row);
    }

    std::printf("growth from %d to %d forms (linear: %.0f)\n", sizes[0], sizes[1], double(sizes[1]) / sizes[0]);
    for (size_t m = 0; m < std::size(measures); ++m) {
        std::printf("  %-24s x %.1f (median)\n", measures[m].what, timings[1][m].median / timings[0][m].median);
    }
    std::printf("target: one rewrite of %d forms under 100 ms: %s (median %.1f ms)\n", sizes[1],
                timings[1][1].median < 100 ? "met" : "MISSED", timings[1][1].median);
    std::printf("target: the tree of %d forms under 300 ms: %s (median %.1f ms)\n", sizes[1],
                timings[1][2].median < 300 ? "met" : "MISSED", timings[1][2].median);
    return 0;
}
