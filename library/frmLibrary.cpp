/*
 * Runs the library's main window: it loads a library into the tree model, fills the details panel
 * for the selected node, handles the library menu and logo commands, and keeps the chrome's hover
 * looks. The local file, the online catalogue and the update offers' reloads all go through
 * LoadLibraryTree, which fills m_model, opens the nodes the model marks, and keeps the installed
 * libraries only for a local load. Every network wait shares m_requests and m_waiting: while
 * m_waiting is set, the commands that would start another wait return at once, and closeEvent
 * cancels m_requests, after which LoadOnline stops without showing anything. Whatever the start-up
 * left in m_shownLoad runs once, from the event loop, after the window is shown.
 */
#include "frmLibrary.h"

#include "BusyPointer.h"
#include "EventLabel.h"
#include "FormAction.h"
#include "Glintel.h"
#include "LibraryMenu.h"
#include "LibraryPictures.h"
#include "LibraryPrompts.h"
#include "LibraryRestore.h"
#include "LibraryTreeModel.h"
#include "ProgramExit.h"
#include "ServerAddress.h"
#include "Skin.h"
#include "Twips.h"
#include "WebDownload.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTreeView>

#include <utility>

namespace Stackwell {

namespace {

// The design tops of the details panel's first label, in twips.
constexpr double kDescLabelTopForm = 5250;
// The hint's label sits 140 twips lower than the Description caption does for a form.
constexpr double kDescLabelTopHint = 5390;

bool isAddress(const QString &path)
{
    return path.startsWith(QLatin1String("http:"), Qt::CaseInsensitive)
        || path.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
}

} // namespace

frmLibrary::frmLibrary(const LibraryServices &services, QWidget *parent)
    : SkinnedWindow(parent), m_services(services), m_model(new LibraryTreeModel(this)),
      m_imgRunForm(LibraryPictures::runFormPicture()), m_imgDownload(LibraryPictures::downloadPicture()),
      m_imgSignOn(LibraryPictures::signOnPicture()), m_imlTip(LibraryPictures::tipPictures())
{
    setObjectName(QStringLiteral("frmLibrary"));
    setWindowTitle(QStringLiteral("Stackwell"));
    setFont(Skin::font());
    m_model->setImageList(LibraryPictures::treePictures());

    createChrome();
    createToolBar();
    createTree();
    createDetails();
    setLibraryCaption(QString::fromLatin1(LocalCaption));
    ClearFormDetails();

    // The model's open state follows the view. currentChanged fills the details for mouse and
    // keyboard selection alike, and a double click runs the form.
    connect(m_trvLibrary, &QTreeView::expanded, m_model,
            [this](const QModelIndex &index) { m_model->setOpen(index, true); });
    connect(m_trvLibrary, &QTreeView::collapsed, m_model,
            [this](const QModelIndex &index) { m_model->setOpen(index, false); });
    connect(m_trvLibrary->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { trvLibrary_NodeClick(current); });
    connect(m_trvLibrary, &QTreeView::doubleClicked, this, &frmLibrary::RunSelectedForm);
}

frmLibrary::~frmLibrary() = default;

void frmLibrary::recordSignOn(const QString &user, qint16 userId)
{
    // Nothing here clears it again.
    m_signedOn = true;
    m_currentUser = user;
    m_userId = userId;
}

// ---- the library shown ---------------------------------------------------------------------

bool frmLibrary::showsOnlineLibrary() const
{
    // Online is judged by the caption, so OnlineCaption is set only after an online load that gave
    // nodes.
    return m_lblCurrentLibrary->text() == QLatin1String(OnlineCaption);
}

void frmLibrary::clearTree()
{
    m_model->clear();
}

void frmLibrary::LoadLocal()
{
    const BusyPointer pointer;
    clearTree();
    const QString path = LibraryFile::pathFor(m_services.settings);
    restoreLibraryFile(path);
    LoadLibraryTree(path);
    ClearFormDetails();
    setLibraryCaption(QString::fromLatin1(LocalCaption));
}

void frmLibrary::LoadNetwork()
{
    m_services.prompts.showNetworking(this);
}

void frmLibrary::LoadOnline()
{
    // Starts as NotFetched, so without a server the cause stays kNoServerText.
    TreeLoad load = TreeLoad::NotFetched;
    const std::optional<ServerAddress> server = formsServer(m_services.settings);
    {
        // m_waiting and the hourglass last only for this block and end before any notice is shown.
        const QScopedValueRollback<bool> waiting(m_waiting, true);
        const BusyPointer pointer;
        clearTree();
        // Without a forms server there is nothing to connect to: the notice says so.
        if (server)
            load = LoadLibraryTree(server->onlineLibrary());
    }
    // Closed while the catalogue came: nothing more to show.
    if (m_requests.isCancelled())
        return;
    // Any empty tree falls back to the local library. A fetch that failed gives the transfer's
    // message, a catalogue that was read but empty gives "lists no forms", and one that was
    // refused gives no notice, since tellLoadProblems already spoke.
    if (m_model->nodeCount() == 0) {
        // A catalogue that came but could not be read was no failure to connect, and was told.
        if (load != TreeLoad::Refused) {
            QString cause = QString::fromLatin1(kNoServerText);
            if (server && load == TreeLoad::NotFetched)
                cause = m_fetchFailure;
            else if (server)
                cause = QStringLiteral("The catalogue at %1 lists no forms.").arg(server->onlineLibrary());
            m_services.prompts.showFirewall(this, cause);
        }
        LoadLocal();
        return;
    }
    ClearFormDetails();
    setLibraryCaption(QString::fromLatin1(OnlineCaption));
}

frmLibrary::TreeLoad frmLibrary::LoadLibraryTree(const QString &sPath)
{
    // Cleared first, so an online load or a failed load leaves no installed libraries.
    m_installed.clear();
    const bool address = isAddress(sPath);
    QByteArray catalogue;
    if (address) {
        // Passing m_requests lets closeEvent cancel the fetch.
        const WebReply reply = ktWebDownload::fetch(sPath, {.requests = &m_requests});
        if (!reply) {
            m_fetchFailure = reply.message();
            return TreeLoad::NotFetched;
        }
        catalogue = reply->body;
    }
    const LibraryRead read = address ? readLibraryEntries(std::move(catalogue)) : readLibraryFile(sPath);
    tellLoadProblems(read, address);
    // A missing local file counts as Read: an empty library, about which nothing is said.
    if (!read)
        return read.status() == LibraryFileStatus::Missing ? TreeLoad::Read : TreeLoad::Refused;

    m_model->addEntries(read->entries);
    for (const LibraryNode *node : m_model->nodesToOpen())
        m_trvLibrary->expand(m_model->indexOf(node));
    // The installed libraries come only from the local file, never from the catalogue.
    if (!address)
        m_installed = ::installedLibraries(read->entries);
    return TreeLoad::Read;
}

QString frmLibrary::loadProblems(const LibraryRead &read, bool online)
{
    // A missing file is an empty library; one that is there but cannot be read is not, and the
    // user hears of it rather than seeing an empty tree.
    if (read.status() == LibraryFileStatus::Missing)
        return {};
    if (!read)
        return QString::fromLatin1(online ? UnreadableCatalogueText : UnreadableLibraryText) + u'\n' + read.message();
    const QStringList &cut = read->cut;
    if (cut.isEmpty())
        return {};
    // The first few show what is wrong; thousands of lines would not fit a message box.
    constexpr qsizetype kShown = 10;
    // With 25 cut entries: the caption, the first 10, then "and 15 more.".
    QStringList lines{QString::fromLatin1(CutEntriesText)};
    lines << cut.mid(0, kShown);
    if (cut.size() > kShown)
        lines << QStringLiteral("and %1 more.").arg(cut.size() - kShown);
    return lines.join(u'\n');
}

void frmLibrary::tellLoadProblems(const LibraryRead &read, bool online)
{
    // The record is replaced at each local load, even by an empty text, so a file that turns bad
    // after being good is told again. Online problems are told every time.
    const QString problems = loadProblems(read, online);
    // The start-up loads the local file twice (for the window, then for the update offers), and
    // the offers load it again after each download: the same problems were told the first time.
    if (!online && std::exchange(m_toldLocalProblems, problems) == problems)
        return;
    if (!problems.isEmpty())
        m_services.prompts.showMessage(this, problems, QString::fromLatin1(kLibraryTitle));
}

void frmLibrary::loadLocalWithOffers(bool restore)
{
    // A second run while any wait is running does nothing.
    if (m_waiting)
        return;
    const QScopedValueRollback<bool> waiting(m_waiting, true);
    UpdateOffers offers(
        formsServer(m_services.settings),
        {.ask = [this](const QString &question) { return m_services.prompts.ask(this, question); },
         .showExpired =
             [this](const QString &message) {
                 m_services.prompts.showMessage(this, message, QString::fromLatin1(kUpdateExpiredTitle));
             },
         .download = [this](const UpdateDownload &download) { m_services.prompts.showUpdateDownload(download); }},
        &m_requests);
    // The reload that the offers call. It restores only when asked, rebuilds the tree, and returns
    // the installed libraries that load found.
    offers.run([this, restore] {
        const QString path = LibraryFile::pathFor(m_services.settings);
        if (restore)
            restoreLibraryFile(path);
        clearTree();
        LoadLibraryTree(path);
        return m_installed;
    });
}

// ---- the details panel -----------------------------------------------------------------------

const LibraryNode *frmLibrary::currentNode() const
{
    return m_model->node(m_trvLibrary->currentIndex());
}

void frmLibrary::ClearFormDetails()
{
    // With no selection, the action button and the commands have no form to work on.
    m_selected.reset();
    m_lblDescription->clear();
    // The hint reads as text; the captions of a selected form stand out.
    m_lblDescLBL->setFont(Skin::font());
    m_lblPubLBL->setFont(Skin::font());
    m_lblDescLBL->setText(QString::fromLatin1(HintText));
    // trvLibrary_NodeClick moves it back up for a form.
    m_lblDescLBL->move(m_lblDescLBL->x(), platform::twipsToPixels(kDescLabelTopHint, Qt::Vertical, this));
    m_lblPubLBL->setText(QString::fromLatin1(HelpHintText));
    m_imgTip->show();
    m_lblPublisher->clear();
    m_lblCost->clear();
    m_cmbAction->hide();
    m_lblCostDisplay->hide();
    m_lblCost->hide();
}

void frmLibrary::trvLibrary_NodeClick(const QModelIndex &index)
{
    const LibraryNode *node = m_model->node(index);
    // A category, or no node, shows the hint.
    if (!node || !node->isForm()) {
        ClearFormDetails();
        return;
    }

    const LibraryEntry &entry = node->entry();
    const LibraryNode *category = node->parent();
    // A form at the top level has no category, so its lib name is empty.
    m_selected = SelectedForm{entry, node->text(), category ? category->localLibName() : QString()};
    m_lblDescLBL->setFont(Skin::font(8, true));
    m_lblPubLBL->setFont(Skin::font(8, true));
    m_lblDescLBL->setText(QString::fromLatin1(DescriptionCaption));
    m_lblDescLBL->move(m_lblDescLBL->x(), platform::twipsToPixels(kDescLabelTopForm, Qt::Vertical, this));
    m_lblPubLBL->setText(QString::fromLatin1(PublisherCaption));
    m_imgTip->hide();
    m_lblDescription->setText(entry.description);
    m_lblPublisher->setText(entry.publisher);
    m_lblCost->setText(entry.cost);
    m_cmbAction->show();

    // The action depends on the library shown, the form's cost and the sign-on.
    const FormActionChoice choice = chooseFormAction(showsOnlineLibrary(), entry.cost, m_signedOn);
    switch (choice.action) {
    case FormAction::RunForm:
        m_cmbAction->setPicture(m_imgRunForm);
        break;
    case FormAction::Download:
        m_cmbAction->setPicture(m_imgDownload);
        break;
    case FormAction::SignIn:
        m_cmbAction->setPicture(m_imgSignOn);
        break;
    // The caption of m_lblSignIn is left as it was.
    case FormAction::None:
        m_cmbAction->hide();
        break;
    }
    if (choice.action != FormAction::None)
        m_lblSignIn->setText(formActionCaption(choice.action));
    m_lblCostDisplay->setVisible(choice.showsCost);
    m_lblCost->setVisible(choice.showsCost);
}

// ---- commands --------------------------------------------------------------------------------

void frmLibrary::obtLibrary_Click()
{
    // The button loses its hover look before the menu opens.
    m_obtLibrary->ClearButton();
    if (m_waiting)
        return;
    frmMenu menu;
    connect(menu.item(QStringLiteral("mnuLocal")), &QAction::triggered, this, &frmLibrary::LoadLocal);
    connect(menu.item(QStringLiteral("mnuNetwork")), &QAction::triggered, this, &frmLibrary::LoadNetwork);
    connect(menu.item(QStringLiteral("mnuOnline")), &QAction::triggered, this, &frmLibrary::LoadOnline);
    // The menu opens 300 twips below the button's top left.
    const QPoint below(0, platform::twipsToPixels(300, Qt::Vertical, this));
    menu.mnuLibrary()->exec(m_obtLibrary->mapToGlobal(below));
}

void frmLibrary::Image7_Click()
{
    // The logo reloads only over the local library, with offers but without restoring the file.
    if (!showsOnlineLibrary())
        loadLocalWithOffers(false);
}

void frmLibrary::offerUpdatesWhenShown()
{
    // Only a flag; showEvent uses it up.
    m_shownLoad = ShownLoad::Offers;
}

void frmLibrary::loadOnlineWhenShown()
{
    m_shownLoad = ShownLoad::Online;
}

// ---- looks and the tip line ------------------------------------------------------------------

void frmLibrary::clearToolBar(int except)
{
    // The default of -1 clears every button.
    for (int i = 0; i < ToolBarCount; ++i) {
        if (i != except)
            m_cmdToolBar[size_t(i)]->ClearButton();
    }
}

void frmLibrary::showTip(int index)
{
    // QList::value gives an empty pixmap for an index outside the list. The text comes from the
    // button's "Tag" property.
    m_imgToolTip->setPixmap(m_imlTip.value(index));
    m_lblToolTip->setText(m_cmdToolBar[size_t(index)]->property("Tag").toString());
    m_imgToolTip->show();
    m_lblToolTip->show();
}

void frmLibrary::hideTip()
{
    m_imgToolTip->hide();
    m_lblToolTip->hide();
}

void frmLibrary::showUserTip()
{
    // A user who is not signed on has no tip line.
    if (!m_signedOn) {
        hideTip();
        return;
    }
    m_imgToolTip->setPixmap(m_imlTip.value(LibraryPictures::UserPicture));
    m_lblToolTip->setText(m_currentUser);
    m_imgToolTip->show();
    m_lblToolTip->show();
}

void frmLibrary::resetLooks()
{
    resetCaptionPictures();
    m_obtLibrary->ClearButton();
    clearToolBar();
    showUserTip();
}

bool frmLibrary::eventFilter(QObject *watched, QEvent *event)
{
    // Moving over the tree clears every hover look and shows the user again. The event still goes
    // on.
    if (watched == m_trvLibrary->viewport() && event->type() == QEvent::MouseMove) {
        m_obtLibrary->ClearButton();
        clearToolBar();
        showUserTip();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- window ----------------------------------------------------------------------------------

void frmLibrary::backgroundMoved()
{
    resetLooks();
}

void frmLibrary::closeClicked()
{
    // The close picture ends the whole program, with code 0.
    m_services.exit.now(0);
}

void frmLibrary::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing starts with fresh requests, so a cancel from an earlier close does not stop new
    // waits.
    m_requests.reset();
    // The exchange makes the load run on the first showing only.
    const ShownLoad load = std::exchange(m_shownLoad, ShownLoad::None);
    if (load == ShownLoad::None)
        return;
    // From the event loop, so that the window is painted before anything waits for the server.
    QTimer::singleShot(0, this, [this, load] {
        if (load == ShownLoad::Online)
            LoadOnline();
        else if (!showsOnlineLibrary())
            loadLocalWithOffers(true);
    });
}

void frmLibrary::closeEvent(QCloseEvent *event)
{
    // What the window waits for is cancelled, and the wait's caller stops without a word.
    m_requests.cancel();
    QWidget::closeEvent(event);
}

} // namespace Stackwell
