/*
 * Builds the address book dialog and reads the contacts while it is constructed, showing a
 * progress window only while reading runs. The tree gets one root and one child per node of
 * m_book. Each child stores its node key and its index into m_book.nodes, which is how Select or a
 * double click gets back from a tree item to its contact. Mouse movement over the list lights the
 * main button, as does loading.
 */
#include "frmAB.h"

#include "BusyPointer.h"
#include "EventLabel.h"
#include "OfficePictures.h"
#include "Shell.h"
#include "frmProgress.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// KeyRole holds the node key, and a key starting with "ck" marks a contact. NodeRole holds the
// index into m_book.nodes.
constexpr int KeyRole = Qt::UserRole;
constexpr int NodeRole = Qt::UserRole + 1;

} // namespace

frmAB::frmAB(QWidget *owner, const platform::ContactsSource &contacts, QString moreAddress, platform::Shell &shell)
    : OfficeDialog(owner, 5730, 5205), m_shell(shell)
{
    setObjectName(u"frmAB"_s);
    setWindowTitle(u"Address Book"_s);

    addPicture(u"imgPicture"_s, OfficePictures::addressBookPicture(), {240, 210, 1200, 1200});
    addInfo(QString::fromLatin1(InfoText), {1620, 540, 3765, 585});

    m_trvContacts = new QTreeWidget(this);
    m_trvContacts->setObjectName(u"trvContacts"_s);
    m_trvContacts->setHeaderHidden(true);
    m_trvContacts->setUniformRowHeights(true);
    m_trvContacts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_trvContacts->setMouseTracking(true);
    m_trvContacts->viewport()->setMouseTracking(true);
    // Mouse moves arrive at the viewport, not the tree itself, and tracking must be on there to
    // get them without a button held.
    m_trvContacts->viewport()->installEventFilter(this);
    place(m_trvContacts, {270, 1530, 5145, 3105});
    // A double click on the root or any other non-contact item does nothing.
    connect(m_trvContacts, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (isContact(item))
            cmdClose_Click();
    });

    m_lblMore = new EventLabel(QString::fromLatin1(MoreText), this);
    m_lblMore->setObjectName(u"lblMore"_s);
    // The address is kept on the label as its Tag property and read back when the label is
    // clicked.
    m_lblMore->setProperty("Tag", moreAddress);
    m_lblMore->setStyleSheet(u"color: blue"_s);
    m_lblMore->setCursor(Qt::PointingHandCursor);
    place(m_lblMore, {270, 4800, 3885, 195});
    // An empty address hides the link entirely.
    m_lblMore->setVisible(!moreAddress.isEmpty());
    connect(m_lblMore, &EventLabel::Click, this, &frmAB::lblMore_Click);

    addMainButton(u"Select"_s, {4410, 4740, 1005, 345});
    // load lights the main button, so Select is added first. load also fills m_book, which the
    // status label below reads.
    load(contacts);

    // Below the instructions, beside the picture, and only when reading left something out.
    auto *lblStatus = new QLabel(m_book.statusText(), this);
    lblStatus->setObjectName(u"lblStatus"_s);
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setWordWrap(true);
    place(lblStatus, {1620, 1140, 3795, 380});
    lblStatus->setVisible(!lblStatus->text().isEmpty());
}

frmAB::~frmAB() = default;

void frmAB::load(const platform::ContactsSource &contacts)
{
    // The busy pointer lasts for the whole of load, reading and tree building included.
    const BusyPointer hourglass;
    lightMainButton();
    // The root gets its fixed text before reading. The text and the expanded state are replaced
    // from m_book once reading ends.
    auto *root = new QTreeWidgetItem(m_trvContacts, QStringList{QString::fromLatin1(AddressBook::RootText)});
    root->setData(0, KeyRole, QString::fromLatin1(AddressBook::RootKey));
    root->setIcon(0, OfficePictures::rootNodeImage());

    // The progress window exists only while a contacts folder is read.
    std::unique_ptr<frmProgress> progress;
    // Starting at -1 makes the first callback always set the bar.
    int shown = -1;
    m_book = AddressBook::read(contacts, [&](double percent) {
        if (!progress) {
            // The window is placed over the owner's top-level window, if any. The unique_ptr
            // destroys it when load returns, so it disappears once reading ends.
            progress = std::make_unique<frmProgress>(parentWidget() ? parentWidget()->window() : nullptr);
            progress->setStatus(QString::fromLatin1(AddressBook::ReadingText));
            progress->show();
            progress->repaint();
        }
        // A repaint a whole percent is enough to keep the bar moving.
        if (int(percent) != shown) {
            // For example, callbacks at 12.3 and 12.9 both truncate to 12, so only the first sets
            // the bar; 13.0 sets it again.
            shown = int(percent);
            progress->setProgress(percent);
        }
    });

    const QPixmap contactImage = OfficePictures::contactNodeImage();
    QList<QTreeWidgetItem *> children;
    children.reserve(m_book.nodes().size());
    // The items are collected first and added to the root in one call. Each item's NodeRole is its
    // index i, so cmdClose_Click finds the node directly.
    for (qsizetype i = 0; i < m_book.nodes().size(); ++i) {
        const AddressBook::Node &node = m_book.nodes()[i];
        auto *item = new QTreeWidgetItem(QStringList{node.contact.Name});
        item->setData(0, KeyRole, node.key);
        item->setData(0, NodeRole, i);
        item->setIcon(0, contactImage);
        children.append(item);
    }
    root->addChildren(children);
    root->setText(0, m_book.rootText());
    root->setExpanded(m_book.rootExpanded());
}

bool frmAB::isContact(const QTreeWidgetItem *item)
{
    // A null item, the root, or any key without the "ck" prefix is not a contact.
    return item && item->data(0, KeyRole).toString().startsWith(u"ck"_s);
}

void frmAB::cmdClose_Click()
{
    const QTreeWidgetItem *item = m_trvContacts->currentItem();
    // The current item must also still be selected, since it can stay current after being
    // deselected. Either way the dialog is accepted, so Select with no contact just closes.
    if (isContact(item) && item->isSelected()) {
        Recipient contact = m_book.nodes().at(item->data(0, NodeRole).toInt()).contact;
        // The name handed over is the item's shown text; every other part comes from the node.
        contact.Name = item->text(0);
        m_selected = std::move(contact);
    }
    accept();
}

void frmAB::lblMore_Click()
{
    // The shell opens only web pages; a link it cannot open does nothing.
    (void)m_shell.openWebAddress(QUrl(m_lblMore->property("Tag").toString(), QUrl::StrictMode));
}

bool frmAB::eventFilter(QObject *watched, QEvent *event)
{
    // Only mouse moves over the list's viewport light the button. Every event still goes on to the
    // base class filter.
    if (watched == m_trvContacts->viewport() && event->type() == QEvent::MouseMove)
        lightMainButton();
    return OfficeDialog::eventFilter(watched, event);
}
