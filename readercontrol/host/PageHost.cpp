/*
 * Turns a page's text into hosted controls. It looks up each object's class id once, skips
 * controls past the cap, and records unknown classes with nothing shown. Refused or failed
 * controls get a boxed placeholder, and created ones get their parameters and are placed. The
 * parameter caps add up over the whole page in the host's counters. Placement runs left to right
 * and wraps rows. The status text about what was left out is built only after every object is
 * hosted.
 */
#include "PageHost.h"

#include "ControlFactory.h"
#include "ControlLibraries.h"
#include "LateBinding.h"
#include "ObjectSafety.h"
#include "Text.h"

#include <QHash>
#include <QLabel>
#include <QSet>
#include <QVariantMap>

#include <utility>

namespace {

constexpr int kMargin = 12;
constexpr int kRowWidth = 1000; // objects wrap to a new row past this
constexpr QSize kPlaceholderSize(300, 80);

} // namespace

PageHost::PageHost(const platform::Registry &registry, const platform::ControlFactory &factory, QWidget *parent)
    : QScrollArea(parent), m_registry(registry), m_factory(factory), m_page(new QWidget)
{
    setObjectName(QStringLiteral("PageHost"));
    m_page->setObjectName(QStringLiteral("page"));
    QPalette palette = m_page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_page->setPalette(palette);
    m_page->setAutoFillBackground(true);
    setWidget(m_page);
    // The page keeps the size openPage gives it, so the scroll area scrolls rather than squeezing
    // the controls.
    setWidgetResizable(false);
    m_next = QPoint(kMargin, kMargin);
}

void PageHost::openPage(const QString &html)
{
    qsizetype controls = 0;
    qsizetype skipped = 0;
    // The registry is asked once for each class id: a page may repeat one thousands of times.
    QHash<QString, QString> progIds;
    for (const PageObject &object : readPageObjects(html)) {
        const QString classId = classIdOf(object.classId);
        auto known = progIds.find(classId);
        // Empty answers are cached too, so an unregistered class id is also asked about once, and
        // an empty class id never reaches the registry.
        if (known == progIds.end())
            known = progIds.insert(
                classId, classId.isEmpty() ? QString() : platform::registeredProgIdForClassId(m_registry, classId));
        const QString &progId = *known;
        // Only registered controls count toward the cap. E.g. once 64 are hosted, a 65th is
        // skipped and counted, while later objects of unknown classes are still recorded.
        if (!progId.isEmpty() && controls == MaxObjects) {
            ++skipped;
            continue;
        }
        controls += !progId.isEmpty();
        m_hosted.append(host(object, progId));
    }

    QStringList status;
    if (skipped > 0)
        status << plural(skipped, "of the page's objects was not shown", "of the page's objects were not shown")
                + QStringLiteral(": a page shows at most %1.").arg(MaxObjects);
    if (m_parametersLeftOut > 0)
        status << plural(m_parametersLeftOut, "of the page's parameters was left out",
                         "of the page's parameters were left out")
                + QStringLiteral(": a parameter holds at most %1 characters, and a page's parameters %2 in all.")
                      .arg(MaxParameter)
                      .arg(MaxPageParameters);
    m_statusText = status.join(u' ');
    // The page is sized to the bottom-right of all placed widgets plus a margin, so scrolling
    // reaches the last row.
    const QPoint corner = m_page->childrenRect().bottomRight();
    m_page->resize(corner.x() + kMargin, corner.y() + kMargin);
}

QList<std::pair<QString, QString>> PageHost::givenParameters(const PageObject &object)
{
    QList<std::pair<QString, QString>> given;
    QSet<QString> names;
    for (const auto &[name, value] : object.params) {
        // Case folding makes "Src" and "SRC" one name, so only the first is kept.
        const QString folded = name.toCaseFolded();
        if (names.contains(folded))
            continue;
        // One left out still takes its name: a later one of that name is not what the page meant.
        names.insert(folded);
        const qsizetype characters = name.size() + value.size();
        // E.g. with 1,000,000 characters already given, a 50,000-character parameter is under the
        // 65,536 cap. It would still take the page past 1,048,576, so it is left out. A later one
        // of 40,000 still fits.
        if (characters > MaxParameter || m_parameterCharacters + characters > MaxPageParameters) {
            ++m_parametersLeftOut;
            continue;
        }
        m_parameterCharacters += characters;
        given.append({name, value});
    }
    return given;
}

PageHost::Hosted PageHost::host(const PageObject &object, const QString &progId)
{
    Hosted hosted{object, progId, nullptr, {}};
    // Like a browser, a page's object of no known class shows nothing; its parameters go nowhere.
    hosted.object.params = progId.isEmpty() ? QList<std::pair<QString, QString>>() : givenParameters(object);
    if (progId.isEmpty())
        return hosted;

    const auto made = m_factory.create(progId, m_page);
    QWidget *control = made.value();
    QString error = made.message();
    // A control that does not answer safe-for-initialising is deleted before any page data reaches
    // it.
    if (control && !ObjectSafety::answersSafeForInitialising(control)) {
        delete control;
        control = nullptr;
        error = QString::fromLatin1(NotSafeText);
    }
    if (!control) {
        hosted.refusal = error;
        auto *placeholder = new QLabel(error, m_page);
        placeholder->setObjectName(QStringLiteral("refused"));
        placeholder->setWordWrap(true);
        placeholder->setFrameShape(QFrame::Box);
        // The placeholder takes a fixed size in the flow, so a refused control still holds its
        // place on the page.
        place(placeholder, kPlaceholderSize);
        return hosted;
    }

    QVariantMap bag;
    for (const auto &[name, value] : std::as_const(hosted.object.params))
        bag.insert(name, value);
    // With no parameters the control sets its own defaults; otherwise it reads the bag, keyed by
    // parameter name.
    if (bag.isEmpty())
        platform::invokeMethod(control, QStringLiteral("InitProperties"));
    else
        platform::invokeMethod(control, QStringLiteral("ReadProperties"), {bag});
    const int width = pixelLength(object.width);
    const int height = pixelLength(object.height);
    // A width or height of 0 (missing or unusable) falls back to the control's own size on that
    // axis.
    place(control, QSize(width ? width : control->width(), height ? height : control->height()));
    control->show();
    hosted.control = control;
    return hosted;
}

void PageHost::place(QWidget *widget, QSize size)
{
    // Wraps only when the row already holds something, so a too-wide object at a row's start is
    // placed there anyway. E.g. at x 924, a 300-wide object would end at 1224, so it moves to x 12
    // below the row's tallest object plus the margin.
    if (m_next.x() > kMargin && m_next.x() + size.width() > kRowWidth) {
        m_next = QPoint(kMargin, m_next.y() + m_rowHeight + kMargin);
        m_rowHeight = 0;
    }
    widget->setGeometry(QRect(m_next, size));
    m_next.rx() += size.width() + kMargin;
    m_rowHeight = std::max(m_rowHeight, size.height());
}
