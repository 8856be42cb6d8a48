// bench_contacts: writes contacts trees of vCard files (one contact a file, 100 a folder) and
// times reading them as the address book does, for 1,000 and 10,000 contacts; then times opening
// the address book window on them: reading, the progress window and the tree built.
#include "DesktopShell.h"
#include "VCardFolderSource.h"
#include "frmAB.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// Contacts are filed 100 to a folder by n / kPerFolder, so 1,000 contacts fill folders 000 to 009
// and 10,000 fill 000 to 099, which is also the folder count the report prints.
constexpr int kPerFolder = 100;

// Builds the text of contact n with n put into every field, so no two cards are alike; n = 3 takes
// the 2.1 branch, n = 4 the 3.0 one.
QByteArray card(int n)
{
    const QByteArray i = QByteArray::number(n);
    // Every third card in 2.1 with quoted-printable, as older exports write them.
    if (n % 3 == 0) {
        return "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller " + i
            + ";J=F6rg\r\nFN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=F6rg M=FCller " + i
            + "\r\nORG:Example GmbH;Vertrieb\r\nTITLE:Leiter\r\nTEL;WORK;VOICE:+49 89 555 " + i
            + "\r\nTEL;WORK;FAX:+49 89 556 " + i + "\r\nADR;WORK;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=DFe " + i
            + "=0D=0AHinterhaus;M=FCn=\r\nchen;;80331;Deutschland\r\nEMAIL;INTERNET:j" + i
            + "@example.de\r\nEND:VCARD\r\n";
    }
    // The 3.0 card carries a grouped item1.ADR, backslash escapes (\n, \,) and a NOTE folded by a
    // CRLF followed by a space, so the reader meets the escaping and unfolding paths on two of
    // every three cards.
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe " + i + ";John;;;\r\nFN:John Doe " + i
        + "\r\nORG:Example Inc.;Sales\r\nTITLE:Account Manager\r\nTEL;TYPE=work,voice:+1 555 0100 " + i
        + "\r\nTEL;TYPE=work,fax:+1 555 0199 " + i + "\r\nTEL;TYPE=cell:+1 555 0123 " + i + "\r\nitem1.ADR;TYPE=work:;;"
        + i + " Main Street\\nSuite 4;Springfield;IL;62701;USA\r\nEMAIL;TYPE=work:john" + i
        + "@example.com\r\nNOTE:Met at the trade fair\\, booth " + i
        + ". A note long enough to need folding over two lines\r\n because it runs past seventy-five octets.\r\n"
          "END:VCARD\r\n";
}

// Contact n lands in "Folder %03d" of n / 100 as contact-n.vcf; for example, n = 1234 goes to
// Folder 012/contact-1234.vcf. Returns false at the first failure and leaves the files already
// written in place.
bool writeTree(const QString &root, int contacts)
{
    for (int n = 0; n < contacts; ++n) {
        const QString folder = root + QStringLiteral("/Folder %1").arg(n / kPerFolder, 3, 10, QLatin1Char('0'));
        // The folder is made only for the first contact of each hundred; this relies on n counting
        // up, so later contacts of the same hundred find it already there.
        if (n % kPerFolder == 0 && !QDir().mkpath(folder))
            return false;
        QFile file(folder + QStringLiteral("/contact-%1.vcf").arg(n));
        const QByteArray bytes = card(n);
        // A short write counts as a failure just as a failed open does.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Best of a few runs, in milliseconds; false when a run did not read every contact.
bool timeRead(const QString &root, int contacts, double &best)
{
    // Starting at the largest double lets the first run's time always replace it.
    best = std::numeric_limits<double>::max();
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        qsizetype steps = 0;
        // Each run reads the whole tree afresh and counts the progress callbacks.
        const auto tree = platform::VCardFolderSource(root).read([&](qsizetype, qsizetype) { ++steps; });
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // A run must find every contact, none unreadable, and exactly one progress call more than
        // the contact count (1,001 for 1,000); one bad run fails the whole timing.
        if (!tree || tree->contacts != contacts || tree->unreadable != 0 || steps != contacts + 1)
            return false;
        best = std::min(best, ms);
    }
    return true;
}

// Best of a few openings of the address book, in milliseconds; false when a tree lacked a contact.
bool timeOpen(const QString &root, int contacts, double &best)
{
    best = std::numeric_limits<double>::max();
    // The source and the shell are made once, outside the timer, so each run times only the
    // building of the window.
    const platform::VCardFolderSource source(root);
    platform::DesktopShell shell(QCoreApplication::applicationDirPath());
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Constructing the window reads the contacts and builds its tree; it is destroyed at the
        // end of the loop body, after the time is taken.
        const frmAB book(nullptr, source, QString(), shell);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // Every contact must hang directly under the first top-level node.
        const QTreeWidgetItem *rootNode = book.trvContacts()->topLevelItem(0);
        if (!rootNode || rootNode->childCount() != contacts)
            return false;
        best = std::min(best, ms);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Defaults to the offscreen platform so the benchmark needs no display; a value already set is
    // left alone.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const int sizes[] = {1000, 10000};
    double times[2] = {};
    double openings[2] = {};
    for (int i = 0; i < 2; ++i) {
        // The temporary folder and its tree are removed at the end of each size, before the next
        // tree is written.
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Contacts"));
        if (!writeTree(root, sizes[i])) {
            std::fprintf(stderr, "bench_contacts: cannot write the contacts under %s\n", qPrintable(dir.path()));
            return 1;
        }
        if (!timeRead(root, sizes[i], times[i])) {
            std::fprintf(stderr, "bench_contacts: %d contacts did not read back\n", sizes[i]);
            return 1;
        }
        std::printf("%6d contacts in %3d folders: %8.1f ms (best of 5, files in the page cache)\n", sizes[i],
                    sizes[i] / kPerFolder, times[i]);
        if (!timeOpen(root, sizes[i], openings[i])) {
            std::fprintf(stderr, "bench_contacts: the address book of %d contacts lacked some\n", sizes[i]);
            return 1;
        }
        std::printf("%6d contacts: address book opened in %8.1f ms (read and tree built, best of 5)\n", sizes[i],
                    openings[i]);
    }
    // Linear growth gives 10; for example, 40 ms against 400 ms prints 10.0.
    std::printf("10,000 / 1,000 ratio: %.1f reading, %.1f opening the address book (10 is linear)\n",
                times[1] / times[0], openings[1] / openings[0]);

    // One contact with a 10 MB photo: the photo is stepped over, not copied.
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Contacts"));
    QDir().mkpath(root);
    QFile photo(root + QStringLiteral("/photo.vcf"));
    // The photo is 10 MB of 'Q', which is a valid base64 character, inside a single 4.0 card.
    if (!photo.open(QIODevice::WriteOnly)
        || photo.write("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Pictured\r\nPHOTO:data:image/jpeg;base64,"
                       + QByteArray(10 * 1024 * 1024, 'Q') + "\r\nEND:VCARD\r\n")
            < 0) {
        std::fprintf(stderr, "bench_contacts: cannot write %s\n", qPrintable(photo.fileName()));
        return 1;
    }
    photo.close();
    double photoTime = 0;
    // With one contact, timeRead expects two progress calls.
    if (!timeRead(root, 1, photoTime)) {
        std::fprintf(stderr, "bench_contacts: the contact with a photo did not read back\n");
        return 1;
    }
    std::printf("one contact with a 10 MB photo: %.1f ms\n", photoTime);
    return 0;
}
