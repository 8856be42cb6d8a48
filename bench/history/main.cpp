// bench_history [RUNS]: a form's history file of 1,000 and of 10,000 entries, each entry a form
// of twenty fields; times one SaveHistory that appends to it and opening the history browser
// with every entry listed, and prints the best of RUNS runs (default 5) of each with the ratio
// of the two sizes (10 when both grow linearly).

#include "../ThrowAwayProfile.h"
#include "Calendar.h"
#include "FileRegistry.h"
#include "HistoryFile.h"
#include "HistoryFiles.h"
#include "LoadedForm.h"
#include "ReaderPrompts.h"
#include "ReaderSettings.h"
#include "Settings.h"
#include "frmHistory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

namespace {

// The browser's only question comes with Load, which the benchmark never chooses.
class SilentPrompts : public ReaderPrompts {
public:
    // Every question is answered no and every message is dropped, so nothing waits on a user.
    void showMessage(QWidget *, const QString &, MessageIcon, bool) override { }
    bool askTrust(const LoadedForm &) override { return false; }
    bool askPassword(QWidget *, const LoadedForm &) override { return false; }
    void showAbout(QWidget *) override { }
};

// Twenty fields, each written as name||value followed by }{; entry 2 begins "Name||Customer 2}{".
// The address holds CRLFs inside a value.
QString entryData(int n)
{
    QString data;
    data += QStringLiteral("Name||Customer %1}{").arg(n);
    data += QStringLiteral("Address||%1 Main Street\r\nSpringfield\r\nUSA}{").arg(n);
    for (int field = 0; field < 18; ++field)
        data += QStringLiteral("Field%1||value %2 of entry %3}{").arg(field).arg(field * 7).arg(n);
    return data;
}

double milliseconds(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

// Both figures start at the largest double so the std::min calls in main take the first run's
// values.
struct Figures {
    double append = std::numeric_limits<double>::max();
    double listing = std::numeric_limits<double>::max();
};

// One run: a fresh file of `entries` - 1 entries, one save that makes it `entries`, then the
// browser on it.
Figures runOnce(const Settings &settings, const LoadedForm &form, const Calendar &calendar, int entries)
{
    // The path follows from the FormsPath setting saved in main and the form's name.
    const QString path = *formHistoryPath(settings, form.Name);
    QDir().mkpath(QFileInfo(path).path());
    QList<HistoryEntry> list;
    // One entry short, so the timed save brings the file to exactly `entries`.
    list.reserve(entries - 1);
    for (int i = 0; i < entries - 1; ++i)
        list.append({QStringLiteral("March-05-2024"), entryData(i)});
    QFile file(path);
    // Truncating rewrites the file on every run, so the entry saved by the previous run does not
    // pile up.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(historyDocument(list)) < 0) {
        std::fprintf(stderr, "bench_history: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    file.close();

    Figures figures;
    bool failed = false;
    // Any error reported during the save or the listing sets failed, which is checked after both
    // are timed.
    HistoryFiles history(settings, form, calendar, [&failed](const QString &message) {
        std::fprintf(stderr, "bench_history: %s\n", qPrintable(message));
        failed = true;
    });
    // The saved entry is number entries - 1, continuing the numbering of those written above.
    figures.append = milliseconds([&] { history.SaveHistory(entryData(entries - 1), QString()); });

    SilentPrompts prompts;
    int listed = 0;
    figures.listing = milliseconds([&] {
        // The time covers constructing the browser, showing it and one round of events; the count
        // is read inside, before the browser is destroyed.
        frmHistory browser(path, form.History, prompts, [](const QString &) {});
        browser.show();
        QApplication::processEvents();
        listed = browser.trvHistory()->topLevelItemCount();
    });
    // The count must equal `entries`: the entries - 1 written plus the one appended.
    if (failed || listed != entries) {
        std::fprintf(stderr, "bench_history: %d of %d entries listed\n", listed, entries);
        std::exit(1);
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    // Made first, before QApplication and the settings, so the redirected folders are in place
    // before anything reads them; it lives until main returns.
    const ThrowAwayProfile profile;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    platform::FileRegistry registry;
    Settings settings(registry);
    // Points the forms folder into the throw-away profile, so each history file is written under
    // the temporary folder.
    if (const auto saved = settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::Key,
                                                ReaderRegistry::FormsPath, profile.filePath(QStringLiteral("Forms")));
        !saved) {
        std::fprintf(stderr, "bench_history: %s\n", qPrintable(saved.message()));
        return 1;
    }
    SystemCalendar calendar;
    LoadedForm form;
    form.Name = QStringLiteral("Invoice");
    form.History = QStringLiteral("Name");

    Figures best[2];
    const int sizes[2] = {1000, 10000};
    for (int run = 0; run < runs; ++run) {
        // The two sizes alternate within each run, so both see the same state of the machine.
        for (int s = 0; s < 2; ++s) {
            const Figures figures = runOnce(settings, form, calendar, sizes[s]);
            best[s].append = std::min(best[s].append, figures.append);
            best[s].listing = std::min(best[s].listing, figures.listing);
        }
    }
    std::printf("history of %d and %d entries, best of %d runs\n", sizes[0], sizes[1], runs);
    std::printf("  SaveHistory append:   %8.2f ms  %8.2f ms  ratio %5.2f  (target under 50 ms)\n", best[0].append,
                best[1].append, best[1].append / best[0].append);
    std::printf("  frmHistory listing:   %8.2f ms  %8.2f ms  ratio %5.2f  (target under 300 ms)\n", best[0].listing,
                best[1].listing, best[1].listing / best[0].listing);
    return 0;
}
