// bench_windowbuild [controls [runs]]: builds a form of 3,000 controls over six tabs into the real
// reader window, made from the reader's own composition root, and makes the same widgets directly
// with Qt in the same run; prints both and their ratio. Then checks that the build grows
// linearly: a form of 20,000 controls against one of 2,000. With a number of controls given, only
// that form is timed (for profiling), `runs` times.
#include "../ThrowAwayProfile.h"
#include "ControlSites.h"
#include "Glintel.h"
#include "LoadedForm.h"
#include "ReaderProgram.h"
#include "frmReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

namespace {

constexpr int kPages = 6;

// One control of the mix a large form has: mostly text boxes and their labels, some check boxes,
// lists, option buttons and form buttons.
struct Spec {
    const char *progId;
    int page;
    double left, top, width, height; // twips
    QString caption;
};

Spec specOf(int i)
{
    static constexpr const char *kinds[]
        = {"Glintel.GlintCtl", "VB.TextBox", "VB.TextBox",  "VB.TextBox",  "VB.TextBox",
           "VB.Label",         "VB.Label",   "VB.CheckBox", "VB.ComboBox", "VB.OptionButton"};
    const int page = i % kPages;
    const int slot = i / kPages;
    return Spec{kinds[i % 10], page, 120.0 + (slot % 4) * 2700,       120.0 + (slot / 4 % 16) * 340,
                2400,          300,  QStringLiteral("Item %1").arg(i)};
}

LoadedForm makeForm(int count)
{
    LoadedForm form;
    form.Name = QStringLiteral("Bench");
    for (int i = 0; i < count; ++i) {
        const Spec s = specOf(i);
        const QString mark = QStringLiteral("Field%1").arg(i);
        const bool combo = s.progId == QLatin1String("VB.ComboBox");
        (void)form.FormControls.Add(KTControl{QString::fromLatin1(s.progId),
                                              QString::number(s.page + 1),
                                              QStringLiteral("Page %1").arg(s.page + 1),
                                              QString::number(s.top),
                                              QString::number(s.left),
                                              QString::number(s.height),
                                              QString::number(s.width),
                                              {},
                                              {},
                                              {},
                                              {},
                                              combo ? QStringLiteral("a|b|c") : s.caption,
                                              mark},
                                    mark);
    }
    return form;
}

// The same widgets made directly: plain Qt classes (the image button for form buttons) on six
// pages of a plain window, placed in pixels at 96 DPI, with their texts.
void buildWithQt(QWidget &window, int count)
{
    window.resize(760, 560);
    std::array<QWidget *, kPages> pages{};
    for (int p = 0; p < kPages; ++p) {
        pages[size_t(p)] = new QWidget(&window);
        pages[size_t(p)]->setGeometry(10, 103, 740, 383);
        pages[size_t(p)]->setVisible(p == 0);
        auto *tab = new QLabel(QStringLiteral("Page %1").arg(p + 1), &window);
        tab->adjustSize();
    }
    for (int i = 0; i < count; ++i) {
        const Spec s = specOf(i);
        QWidget *page = pages[size_t(s.page)];
        const QString kind = QString::fromLatin1(s.progId);
        QWidget *widget = nullptr;
        if (kind == u"VB.TextBox") {
            auto *edit = new QLineEdit(page);
            widget = edit;
        } else if (kind == u"VB.Label") {
            widget = new QLabel(s.caption, page);
        } else if (kind == u"VB.CheckBox") {
            widget = new QCheckBox(s.caption, page);
        } else if (kind == u"VB.ComboBox") {
            auto *combo = new QComboBox(page);
            combo->setEditable(true); // a VB.ComboBox is a text with a list
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
            widget = combo;
        } else if (kind == u"VB.OptionButton") {
            widget = new QRadioButton(s.caption, page);
        } else {
            widget = new Glintel::GlintCtl(page);
        }
        widget->setObjectName(QStringLiteral("Field%1").arg(i));
        widget->setGeometry(int(s.left / 15), int(s.top / 15), int(s.width / 15), int(s.height / 15));
        widget->show();
    }
}

// CPU time of this thread in milliseconds: the build runs on one thread, and other processes on
// the machine do not count against it.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The time of build(made) on a fresh `made = make()`, which is not timed.
template <typename Make, typename Build>
double timeOnce(Make make, Build build)
{
    auto made = make();
    const double start = threadMilliseconds();
    build(*made);
    const double ms = threadMilliseconds() - start;
    // What a shown window would have handled by the time it closes: deleting widgets with
    // events still queued for them costs a search of the whole queue for each.
    QApplication::processEvents();
    made.reset();
    QApplication::processEvents();
    return ms;
}

// The form shown on a new reader window; making the window (its chrome) is not timed.
double readerBuild(const ReaderServices &services, const LoadedForm &form)
{
    return timeOnce([&] { return std::make_unique<frmReader>(services); },
                    [&](frmReader &window) { window.showForm(form); });
}

// The same widgets on a plain window with six pages; making the window is not timed.
double qtBuild(int count)
{
    return timeOnce([] { return std::make_unique<QWidget>(); },
                    [count](QWidget &window) { buildWithQt(window, count); });
}

// The best of `runs` builds of each, taken in turns so that both meet the same machine.
std::pair<double, double> bestOfBoth(int runs, const std::function<double()> &first,
                                     const std::function<double()> &second)
{
    double a = std::numeric_limits<double>::max();
    double b = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        a = std::min(a, first());
        b = std::min(b, second());
    }
    return {a, b};
}

} // namespace

int main(int argc, char **argv)
{
    // The composition root's registry writes go nowhere that matters.
    const ThrowAwayProfile profile;
    if (qEnvironmentVariableIsEmpty("TESSALY_CONTROLS_DIR"))
        qputenv("TESSALY_CONTROLS_DIR", TESSALY_CONTROLS_DIR);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const bool onlyOne = argc > 1;
    const int count = onlyOne ? std::max(1, atoi(argv[1])) : 3000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    ReaderProgram program;
    const ReaderServices &services = program.services();

    const LoadedForm form = makeForm(count);
    {
        frmReader check(services);
        check.showForm(form);
        QApplication::processEvents();
        const qsizetype made = check.formControls().sites().size() + check.NextButtonIndex() - 1;
        if (made != count) {
            std::fprintf(stderr, "bench_windowbuild: %lld of %d controls were built\n", (long long)made, count);
            return 1;
        }
    }

    const auto [reader, qt] = bestOfBoth(
        runs, [&] { return readerBuild(services, form); }, [&] { return qtBuild(count); });
    std::printf("form of %d controls over %d tabs (best of %d runs, CPU time)\n", count, kPages, runs);
    std::printf("frmReader::showForm:      %8.2f ms\n", reader);
    std::printf("the same widgets with Qt: %8.2f ms   ratio %.2f\n", qt, reader / qt);

    if (onlyOne)
        return 0;
    const LoadedForm small = makeForm(2000);
    const LoadedForm large = makeForm(20000);
    const auto [smallBuild, largeBuild] = bestOfBoth(
        3, [&] { return readerBuild(services, small); }, [&] { return readerBuild(services, large); });
    const auto [smallQt, largeQt] = bestOfBoth(
        3, [] { return qtBuild(2000); }, [] { return qtBuild(20000); });
    std::printf("2,000 controls:  %8.2f ms   (Qt alone %8.2f ms)\n", smallBuild, smallQt);
    std::printf("20,000 controls: %8.2f ms   (Qt alone %8.2f ms)\n", largeBuild, largeQt);
    std::printf("per control, 20,000 against 2,000: %.2f   (Qt alone %.2f; 1.00 is linear)\n",
                largeBuild / (10 * smallBuild), largeQt / (10 * smallQt));
    return 0;
}
