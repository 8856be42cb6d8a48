/*
 * Builds borderless, fixed-size dialogs from a design in twips: every helper converts its twips
 * rectangle through place() into pixels for this dialog, so the layout scales with DPI. The
 * helpers create child labels owned by the dialog; addClosePicture keeps its label in m_btnClose
 * so that pointer moves over the background, arriving through mouseMoveEvent and then
 * backgroundMoved, can put it back at rest.
 */
#include "SkinnedDialog.h"

#include "EventLabel.h"
#include "LoadedForm.h"
#include "Skin.h"

#include <QLabel>
#include <QPainter>

namespace {

// Room around the title band's contents, and where the texts beside a dialog's picture start.
constexpr double kTitleIndent = 120;
constexpr double kTitleRightRoom = 600;
constexpr double kClosePictureSize = 240;
constexpr double kClosePictureRight = 60;
constexpr double kTextLeft = 1140;
constexpr double kTextRightRoom = 240;
constexpr double kPublisherBelowName = 330;
constexpr double kNameHeight = 300;
constexpr double kPublisherHeight = 270;

} // namespace

SkinnedDialog::SkinnedDialog(QWidget *owner, double width, double height)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_designWidth(width)
{
    // Mouse tracking delivers moves with no button held, which the close picture's reset depends
    // on.
    setMouseTracking(true);
    setFont(Skin::font());
    // The size is fixed, so the rectangles computed from the design width never need to move.
    setFixedSize(platform::twipsToPixels(width, height, this));
}

void SkinnedDialog::place(QWidget *widget, const platform::TwipsRect &twips) const
{
    widget->setGeometry(platform::twipsToPixels(twips, this));
}

QLabel *SkinnedDialog::addPicture(const QString &objectName, const QPixmap &picture, const platform::TwipsRect &twips)
{
    auto *label = new QLabel(this);
    label->setObjectName(objectName);
    label->setPixmap(picture);
    label->setScaledContents(true);
    place(label, twips);
    return label;
}

void SkinnedDialog::addTitleLine(const QString &text)
{
    auto *lblBuild = new QLabel(text, this);
    lblBuild->setObjectName(QStringLiteral("lblBuild"));
    lblBuild->setFont(Skin::font(8, true));
    lblBuild->setStyleSheet(QStringLiteral("color: white"));
    place(lblBuild, {kTitleIndent, 0, m_designWidth - kTitleRightRoom, Skin::titleHeight});
}

EventLabel *SkinnedDialog::addClosePicture()
{
    m_btnClose = new EventLabel(this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setPixmap(Skin::closePicture(false));
    m_btnClose->setScaledContents(true);
    // The picture sits 60 twips from the right edge and is centred in the band: with a design
    // width of 6000 it spans x 5700 to 5940 and y 60 to 300.
    place(m_btnClose,
          {m_designWidth - kClosePictureSize - kClosePictureRight, (Skin::titleHeight - kClosePictureSize) / 2,
           kClosePictureSize, kClosePictureSize});
    m_btnClose->setCursor(Qt::PointingHandCursor);
    // The hover picture stays until a move over the background reaches backgroundMoved.
    connect(m_btnClose, &EventLabel::MouseMove, this, [this] { m_btnClose->setPixmap(Skin::closePicture(true)); });
    connect(m_btnClose, &EventLabel::Click, this, &QDialog::reject);
    return m_btnClose;
}

void SkinnedDialog::addFormNames(const LoadedForm &form, const QString &nameObject, double top)
{
    // The names take the room between the text column at 1140 twips and 240 twips from the right
    // edge.
    const double width = m_designWidth - kTextLeft - kTextRightRoom;
    auto *name = new QLabel(form.Name, this);
    name->setObjectName(nameObject);
    // Plain text keeps a form's name or publisher from being read as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setFont(Skin::font(9, true));
    place(name, {kTextLeft, top, width, kNameHeight});
    auto *publisher = new QLabel(form.Publisher, this);
    publisher->setObjectName(QStringLiteral("lblPublisher"));
    publisher->setTextFormat(Qt::PlainText);
    place(publisher, {kTextLeft, top + kPublisherBelowName, width, kPublisherHeight});
}

void SkinnedDialog::backgroundMoved()
{
    if (m_btnClose)
        m_btnClose->setPixmap(Skin::closePicture(false));
}

void SkinnedDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Skin::paintBackground(painter, *this);
}

void SkinnedDialog::mouseMoveEvent(QMouseEvent *event)
{
    backgroundMoved();
    QDialog::mouseMoveEvent(event);
}
