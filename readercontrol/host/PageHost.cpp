#include "PageHost.h"

#include "ControlFactory.h"
#include "ControlLibraries.h"
#include "LateBinding.h"
#include "ObjectSafety.h"

#include <QLabel>
#include <QSet>
#include <QVariantMap>

namespace {

constexpr int kMargin = 12;
constexpr int kRowWidth = 1000; // objects wrap to a new row past this
constexpr QSize kPlaceholderSize(300, 80);

// The page's parameters as a property bag: the first of two of one name counts, whatever the
// letter case of either, as in a browser.
QVariantMap propertyBag(const PageObject &object)
{
    QVariantMap bag;
    QSet<QString> names;
    for (const auto &[name, value] : object.params) {
        if (!names.contains(name.toCaseFolded())) {
            names.insert(name.toCaseFolded());
            bag.insert(name, value);
        }
    }
    return bag;
}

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
    setWidgetResizable(false);
    m_next = QPoint(kMargin, kMargin);
}

void PageHost::openPage(const QString &html)
{
    const QList<PageObject> objects = readPageObjects(html);
    for (const PageObject &object : objects.mid(0, MaxObjects))
        m_hosted.append(host(object));
    if (const qsizetype skipped = objects.size() - m_hosted.size(); skipped > 0)
        m_statusText = (skipped == 1 ? QStringLiteral("1 of the page's objects was not shown")
                                     : QStringLiteral("%1 of the page's objects were not shown").arg(skipped))
            + QStringLiteral(": a page shows at most %1.").arg(MaxObjects);
    const QPoint corner = m_page->childrenRect().bottomRight();
    m_page->resize(corner.x() + kMargin, corner.y() + kMargin);
}

PageHost::Hosted PageHost::host(const PageObject &object)
{
    Hosted hosted{object, {}, nullptr, {}};
    const QString classId = classIdOf(object.classId);
    hosted.progId = classId.isEmpty() ? QString() : platform::registeredProgIdForClassId(m_registry, classId);
    // Like a browser, a page's object of no known class shows nothing.
    if (hosted.progId.isEmpty())
        return hosted;

    QString error;
    QWidget *control = m_factory.create(hosted.progId, m_page, &error);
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
        place(placeholder, kPlaceholderSize);
        return hosted;
    }

    const QVariantMap bag = propertyBag(object);
    if (bag.isEmpty())
        platform::invokeMethod(control, QStringLiteral("InitProperties"));
    else
        platform::invokeMethod(control, QStringLiteral("ReadProperties"), {bag});
    const int width = pixelLength(object.width);
    const int height = pixelLength(object.height);
    place(control, QSize(width ? width : control->width(), height ? height : control->height()));
    control->show();
    hosted.control = control;
    return hosted;
}

void PageHost::place(QWidget *widget, QSize size)
{
    if (m_next.x() > kMargin && m_next.x() + size.width() > kRowWidth) {
        m_next = QPoint(kMargin, m_next.y() + m_rowHeight + kMargin);
        m_rowHeight = 0;
    }
    widget->setGeometry(QRect(m_next, size));
    m_next.rx() += size.width() + kMargin;
    m_rowHeight = std::max(m_rowHeight, size.height());
}
