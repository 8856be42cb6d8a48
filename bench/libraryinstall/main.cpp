// bench_libraryinstall [FORMS] [MB]: a library file of about MB megabytes (default 60) and a
// collection of FORMS forms (default 1,000); times the collection's install into it, as the
// library program makes it (each form file placed, then every form entered in one edit of the
// library file), then the same collection's reinstall, which replaces each entry where it
// stands. For comparison it times one single-form edit of the same library, which an install
// that entered its forms one by one would make once for each form.

#include "../ThrowAwayProfile.h"
#include "Cipher.h"
#include "CollectionInstaller.h"
#include "FileRegistry.h"
#include "LibraryFile.h"
#include "ReaderSettings.h"
#include "Settings.h"
#include "Windows1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Times the steps of an install as its progress window hears of them.
class StepClock : public CollectionProgress {
public:
    StepClock() { m_clock.start(); }
    void installing(const QString &) override { }
    void progressed(double) override { }
    void entering(qsizetype) override { m_placed = m_clock.nsecsElapsed(); }
    void waiting() override { ++waits; }

    double placedMs() const { return double(m_placed) / 1e6; }
    double totalMs() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    int waits = 0;

private:
    QElapsedTimer m_clock;
    qint64 m_placed = 0;
};

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The library the user has: installed forms twenty to a category, with descriptions of a few
// lines, until the document reaches `bytes`.
QByteArray largeLibrary(qsizetype bytes, qsizetype &entries)
{
    QList<LibraryEntry> list;
    const QString lines = QStringLiteral("A business form for everyday use, with its instructions and the notes of "
                                         "its publisher, which run to a few lines in the details panel. ")
                              .repeated(4);
    qsizetype size = 0;
    for (int i = 0; size < bytes; ++i) {
        LibraryEntry entry;
        entry.name = QStringLiteral("Form %1 && Sons").arg(i);
        entry.location = LibraryFile::installedLocation(QStringLiteral("form%1.ktf").arg(i));
        entry.library = QStringLiteral("Publisher %1||Category %2").arg(i / 500).arg(i / 20);
        entry.expanded = QStringLiteral("True");
        entry.description = lines;
        entry.publisher = QStringLiteral("Publisher %1").arg(i / 500);
        entry.cost = QStringLiteral("FREE");
        entry.collection = entry.library;
        entry.version = QStringLiteral("1.0");
        list.append(entry);
        size += libraryEntrySize(entry);
    }
    entries = list.size();
    return libraryDocument(list);
}

// A collection file of `forms` small forms, as collection tools write them.
QByteArray collection(int forms)
{
    const QString flags = QStringLiteral("Bench Publishing|BENCH-1|2.0|2024-01-01|False");
    QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n<KT xmlns:dt=\"urn:schemas-microsoft-com:datatypes\">"
                                 "<Collection><Name>Bench Forms</Name><Description>Forms for timing</Description>"
                                 "<License></License><Flags>%1</Flags><Files>\n")
                      .arg(escaped(windows1252::decode(CipherString(windows1252::encodeLossy(flags),
                                                                    kCollectionFlagsKey, CipherDirection::Encipher))));
    for (int i = 0; i < forms; ++i) {
        const QByteArray form
            = QStringLiteral("<?xml version=\"1.0\"?>\n<KT><Form><Name>Bench Form %1</Name>"
                             "<Publisher>Bench Publishing</Publisher><Description>Form %1 of the bench</Description>"
                             "</Form></KT>\r\n")
                  .arg(i)
                  .toLatin1();
        xml += QStringLiteral("<File><FileName>bench%1.ktf</FileName><FileData dt:dt=\"bin.base64\">%2</FileData>"
                              "</File>\n")
                   .arg(i)
                   .arg(QString::fromLatin1(CipherString(form, kFormFileKey, CipherDirection::Encipher).toBase64()));
    }
    xml += QStringLiteral("</Files></Collection></KT>\n");
    return windows1252::encodeLossy(xml);
}

} // namespace

int main(int argc, char **argv)
{
    const ThrowAwayProfile profile;
    QCoreApplication app(argc, argv);
    const int forms = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int megabytes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;

    platform::FileRegistry registry;
    Settings settings(registry);
    LibraryFile library(LibraryFile::pathFor(settings));
    QDir().mkpath(QFileInfo(library.path()).path());
    qsizetype entries = 0;
    const QByteArray document = largeLibrary(qsizetype(megabytes) * 1000 * 1000, entries);
    const QString collectionPath = profile.filePath(QStringLiteral("bench.kpx"));
    if (!writeBytes(library.path(), document) || !writeBytes(collectionPath, collection(forms))) {
        std::fprintf(stderr, "bench_libraryinstall: cannot write the files\n");
        return 1;
    }
    std::printf("library file: %.1f MB, %lld entries; collection: %d forms\n", double(document.size()) / 1e6,
                qlonglong(entries), forms);

    CollectionInstaller installer(settings, [](const QString &) { return platform::Result<>::failure(QString()); });
    const auto install = [&](const char *what) {
        StepClock clock;
        installer.setProgress(&clock);
        const CollectionInstallResult result
            = installer.InstallCollection(QStringLiteral("Bench Forms"), QStringLiteral("Bench Publishing"),
                                          QStringLiteral("2.0"), QStringLiteral("Forms for timing"), collectionPath);
        const double total = clock.totalMs();
        if (result.formsInstalled() != forms) {
            std::fprintf(stderr, "bench_libraryinstall: %s\n", qPrintable(result.summary()));
            std::exit(1);
        }
        std::printf("  %-34s %8.0f ms  (files placed %6.0f ms, forms entered %6.0f ms, window answered %d times)\n",
                    what, total, clock.placedMs(), total - clock.placedMs(), clock.waits);
        return total;
    };
    const double first = install("install, every entry new");
    install("reinstall, every entry replaced");

    QElapsedTimer clock;
    clock.start();
    if (!library.AddLibraryForm(QStringLiteral("One more"), QStringLiteral("onemore.ktf"), QStringLiteral("Bench"),
                                QStringLiteral("d"), QStringLiteral("p"), QStringLiteral("1"),
                                QStringLiteral("Bench"))) {
        std::fprintf(stderr, "bench_libraryinstall: the single edit failed\n");
        return 1;
    }
    const double single = double(clock.nsecsElapsed()) / 1e6;
    std::printf("  %-34s %8.0f ms; %d of them, one a form: about %.0f s\n", "one single-form edit", single, forms,
                single * forms / 1000);
    std::printf("target: the install of %d forms within 10 s: %s (%.1f s)\n", forms, first < 10000 ? "met" : "MISSED",
                first / 1000);
    return 0;
}
