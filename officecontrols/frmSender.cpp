/*
 * Builds the sender details dialog from a fixed table of eleven box designs, fills each box from
 * the sender store on construction, and writes every box back when Close is clicked. The
 * constructor records each box's store key and editor in m_boxes in table order. cmdClose_Click
 * walks that list to save the boxes. Multi-line boxes swap line breaks: LF in the editor, CR LF on
 * the way back to the store. While the writes run, m_saving turns away a second Close and any
 * reject.
 */
#include "frmSender.h"

#include "Glintel.h"
#include "OfficePictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

// One box of the table: its label text, its editor's object name, its store key, and its place in
// the units that place() takes. When lines is set the box gets a multi-line editor.
struct BoxDesign {
    QLatin1StringView label;
    QLatin1StringView name;
    QLatin1StringView value;
    double left, top, width, height;
    bool lines;
};

// In the order of the table: tab order and the order the values are written.
constexpr BoxDesign kBoxes[] = {
    {"Name:"_L1, "txtTo"_L1, SenderStore::SenderName, 180, 1200, 2340, 285, false},
    {"Company:"_L1, "txtCompany"_L1, SenderStore::SenderCompany, 2670, 1200, 2220, 285, false},
    {"Title:"_L1, "txtTitle"_L1, SenderStore::SenderTitle, 180, 1770, 2340, 285, false},
    {"Phone:"_L1, "txtPhone"_L1, SenderStore::SenderPhone, 2685, 1770, 2190, 285, false},
    {"Department:"_L1, "txtDepartment"_L1, SenderStore::SenderDepartment, 180, 2340, 2340, 285, false},
    {"Fax:"_L1, "txtFax"_L1, SenderStore::SenderFax, 2685, 2355, 2190, 285, false},
    {"Email:"_L1, "txtEmail"_L1, SenderStore::SenderEmail, 180, 2910, 2340, 285, false},
    {"Prefix:"_L1, "txtPrefix"_L1, SenderStore::SenderPrefix, 2655, 2910, 2220, 285, false},
    {"Address:"_L1, "txtAddress"_L1, SenderStore::SenderAddress, 180, 3480, 2340, 555, true},
    {"Closing:"_L1, "txtClosing"_L1, SenderStore::SenderClosing, 2640, 3480, 2250, 555, true},
    {"Country:"_L1, "txtCountry"_L1, SenderStore::SenderCountry, 180, 4290, 2340, 285, false},
};
// A label sits kLabelAbove over its box's top and is kLabelHeight high: the Name box at top 1200
// gets its label at 960, 195 high.
constexpr double kLabelAbove = 240;
constexpr double kLabelHeight = 195;

} // namespace

frmSender::frmSender(QWidget *owner, SenderStore store, MessageSink showMessage)
    : OfficeDialog(owner, 5070, 4875), m_store(store), m_showMessage(std::move(showMessage))
{
    setObjectName(u"frmSender"_s);
    setWindowTitle(u"Sender Details"_s);

    addPicture(u"imgPicture"_s, OfficePictures::senderPicture(), {300, 240, 480, 480});
    addInfo(
        u"Enter your information and click close, this information will be saved across all Penwick Essentials forms."_s,
        {1080, 210, 3675, 675});

    // Tab order is chained editor to editor in table order; the last editor, Country, is linked to
    // Close after the loop.
    QWidget *previous = nullptr;
    for (const BoxDesign &design : kBoxes) {
        auto *label = new QLabel(design.label, this);
        place(label, {design.left, design.top - kLabelAbove, design.width, kLabelHeight});
        QWidget *editor = nullptr;
        const QString value = m_store.value(design.value);
        if (design.lines) {
            auto *lines = new QPlainTextEdit(this);
            lines->setTabChangesFocus(true);
            // text() writes multi-line values back with CR LF, while the editor works in LF, so
            // the breaks are turned to LF here.
            lines->setPlainText(QString(value).replace(u"\r\n"_s, u"\n"_s));
            editor = lines;
        } else {
            auto *line = new QLineEdit(value, this);
            // A line edit given its text starts with the cursor at the end; moving it to 0 shows
            // the start of a long value.
            line->setCursorPosition(0);
            editor = line;
        }
        editor->setObjectName(design.name);
        place(editor, {design.left, design.top, design.width, design.height});
        if (previous)
            setTabOrder(previous, editor);
        previous = editor;
        // This order is the order cmdClose_Click writes the values.
        m_boxes.append({design.value, editor});
    }

    addMainButton(u"Close"_s, {3870, 4320, 1005, 345});
    setTabOrder(previous, cmdClose());
    lightMainButton();
}

QString frmSender::text(const Box &box) const
{
    // Only the table's multi-line boxes are QPlainTextEdit, and each other editor was made as a
    // QLineEdit, so the static_cast holds.
    if (auto *lines = qobject_cast<QPlainTextEdit *>(box.editor))
        return lines->toPlainText().replace(u'\n', u"\r\n"_s);
    return static_cast<QLineEdit *>(box.editor)->text();
}

void frmSender::cmdClose_Click()
{
    // A Close that arrives while the writes are still waiting is ignored.
    if (m_saving)
        return;
    bool saved = true;
    QString why; // the first reason given
    {
        // m_saving is set only for the writes. The rollback clears it at the end of the block, so
        // the message and accept() run with closing allowed again.
        const QScopedValueRollback<bool> saving(m_saving, true);
        for (const Box &box : std::as_const(m_boxes)) {
            // A failed write does not stop the rest: every box is still written, and saved ends
            // false if any write failed.
            const platform::Result<> written = m_store.save(box.value, text(box));
            if (!written && why.isEmpty())
                why = written.message();
            saved = saved && written;
        }
    }
    if (!saved) {
        // The reason, when there is one, goes on its own line under NotSavedText. With no sink,
        // nothing is shown, but the dialog still stays open.
        if (m_showMessage)
            m_showMessage(this, QString::fromLatin1(NotSavedText) + (why.isEmpty() ? QString() : u'\n' + why));
        return;
    }
    accept();
}

void frmSender::reject()
{
    // What is typed is being written: a close now would leave it half kept.
    if (!m_saving)
        OfficeDialog::reject();
}
