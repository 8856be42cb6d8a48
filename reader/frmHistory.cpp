/*
 * Lists the reader's form history and loads the chosen entry. The constructor reads the nodes with
 * historyNodes from the given path and field and stores each node's key and data in item roles. A
 * double-click or the Load button calls cmdLoad_Click, which needs a selected item, passes that
 * item's data to the Loader unless its key is kNoHistoryKey, and then accepts. Cancel rejects.
 * Mouse moves over the list and moves of the background both call lightButtons, which raises a
 * zero mouse move on both buttons.
 */
#include "frmHistory.h"

#include "ButtonCaption.h"
#include "EventLabel.h"
#include "Glintel.h"
#include "HistoryFile.h"
#include "MenuIcons.h"
#include "ReaderPrompts.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QTreeWidget>

namespace {

// The window's design, in twips.
namespace Layout {
constexpr double Width = 6000;
constexpr double Height = 5400;
constexpr platform::TwipsRect lblDigiInfo{240, 480, 5520, 660};
constexpr platform::TwipsRect trvHistory{240, 1200, 5520, 3420};
constexpr platform::TwipsRect cmdLoad{3000, 4830, 1350, 360};
constexpr platform::TwipsRect cmbClose{4410, 4830, 1350, 360};
} // namespace Layout

// TagRole follows KeyRole, so it is Qt::UserRole + 1.
enum Role { KeyRole = Qt::UserRole, TagRole };

} // namespace

frmHistory::frmHistory(const QString &historyPath, const QString &historyField, ReaderPrompts &prompts, Loader loader,
                       QWidget *owner)
    : SkinnedDialog(owner, Layout::Width, Layout::Height), m_prompts(prompts), m_loader(std::move(loader))
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("Form History"));
    addTitleLine(QString::fromLatin1(Title));
    addClosePicture();

    auto *lblDigiInfo = new QLabel(QString::fromLatin1(HelpText), this);
    lblDigiInfo->setObjectName(QStringLiteral("lblDigiInfo"));
    lblDigiInfo->setWordWrap(true);
    place(lblDigiInfo, Layout::lblDigiInfo);

    m_trvHistory = new QTreeWidget(this);
    m_trvHistory->setObjectName(QStringLiteral("trvHistory"));
    m_trvHistory->setHeaderHidden(true);
    m_trvHistory->setRootIsDecorated(false);
    m_trvHistory->setUniformRowHeights(true);
    place(m_trvHistory, Layout::trvHistory);
    // Without mouse tracking the viewport only sends MouseMove while a button is held.
    m_trvHistory->viewport()->setMouseTracking(true);
    m_trvHistory->viewport()->installEventFilter(this);
    // A double-click goes through the same selection check and load as the Load button.
    connect(m_trvHistory, &QTreeWidget::itemDoubleClicked, this, [this] { cmdLoad_Click(); });

    m_cmdLoad = new Glintel::GlintCtl(this);
    m_cmdLoad->setObjectName(QStringLiteral("cmdLoad"));
    place(m_cmdLoad, Layout::cmdLoad);
    connect(m_cmdLoad, &Glintel::GlintCtl::Click, this, &frmHistory::cmdLoad_Click);
    connect(m_cmdLoad, &Glintel::GlintCtl::LostFocus, this, [this] { m_cmdLoad->EventRaiseMouseMove(0, 0, 0, 0); });
    m_lblLoad = new EventLabel(QStringLiteral("&Load"), this);
    m_lblLoad->setObjectName(QStringLiteral("lblLoad"));
    layCaptionOnButton(m_lblLoad, m_cmdLoad);

    m_cmbClose = new Glintel::GlintCtl(this);
    m_cmbClose->setObjectName(QStringLiteral("cmbClose"));
    place(m_cmbClose, Layout::cmbClose);
    // Cancel rejects; Load accepts, even when nothing is loaded.
    connect(m_cmbClose, &Glintel::GlintCtl::Click, this, &QDialog::reject);
    connect(m_cmbClose, &Glintel::GlintCtl::LostFocus, this, [this] { m_cmbClose->EventRaiseMouseMove(0, 0, 0, 0); });
    m_lblClose = new EventLabel(QStringLiteral("&Cancel"), this);
    m_lblClose->setObjectName(QStringLiteral("lblClose"));
    layCaptionOnButton(m_lblClose, m_cmbClose);

    // imlHist's one picture, shared by every node.
    const QIcon picture(MenuIcons::icon(MenuIcons::History));
    // Items are collected first and added in one call, keeping the order historyNodes returns.
    QList<QTreeWidgetItem *> items;
    for (const HistoryNode &node : historyNodes(historyPath, historyField)) {
        auto *item = new QTreeWidgetItem(QStringList{node.text});
        item->setIcon(0, picture);
        item->setData(0, KeyRole, node.key);
        item->setData(0, TagRole, node.data);
        items.append(item);
    }
    m_trvHistory->addTopLevelItems(items);
    // Both buttons get their zero mouse move once the list is filled.
    lightButtons();
}

void frmHistory::cmdLoad_Click()
{
    const QTreeWidgetItem *selected = m_trvHistory->currentItem();
    // The current item can remain after its selection is cleared, so both checks are needed before
    // loading.
    if (!selected || !selected->isSelected()) {
        m_prompts.showMessage(this, QString::fromLatin1(SelectFirstText));
        return;
    }
    // A node whose key is kNoHistoryKey, or a missing loader, closes the window without loading
    // anything.
    if (selected->data(0, KeyRole).toString() != QLatin1String(kNoHistoryKey) && m_loader)
        m_loader(selected->data(0, TagRole).toString());
    accept();
}

void frmHistory::lightButtons()
{
    m_cmdLoad->EventRaiseMouseMove(0, 0, 0, 0);
    m_cmbClose->EventRaiseMouseMove(0, 0, 0, 0);
}

void frmHistory::backgroundMoved()
{
    SkinnedDialog::backgroundMoved();
    lightButtons();
}

bool frmHistory::eventFilter(QObject *watched, QEvent *event)
{
    // Only mouse moves over the list's viewport re-light the buttons; every event still goes on to
    // the base filter.
    if (watched == m_trvHistory->viewport() && event->type() == QEvent::MouseMove)
        lightButtons();
    return SkinnedDialog::eventFilter(watched, event);
}
