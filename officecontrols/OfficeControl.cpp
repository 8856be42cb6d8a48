/*
 * Builds an office header control from its design table and keeps its KTPTag string in step with
 * the fields. The constructor makes the fields in the design's creation order, then the rules,
 * labels, buttons and tab order. It then fills the sender fields from the store and builds the tag
 * once. Every edit reaches fieldChanged(), which rebuilds the tag through OfficeTag::build unless
 * m_applying is set; the constructor and assignKTPTag() set that flag so that a batch of field
 * writes yields a single rebuild. The three buttons open modal dialogs through the services and
 * write their results back with setFieldText().
 */
#include "OfficeControl.h"

#include "Glintel.h"
#include "ObjectSafety.h"
#include "OfficeDialogs.h"
#include "OfficePictures.h"
#include "OfficeTag.h"
#include "PenwickModule.h"
#include "Skin.h"
#include "Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace OfficeDesign;
using namespace Qt::StringLiterals;

namespace {

constexpr int kWhite = 0xFFFFFF;

// Both object-safety calls answer from these flags alone, with scripting off and initialising on.
constexpr ObjectSafety::Flags kSafety{.safeForScripting = false, .safeForInitialising = true};

// Multi-line boxes break lines with CR LF in their text, as the field-data string carries them.
QString crlf(QString text)
{
    return text.replace(u'\n', u"\r\n"_s);
}

// The reverse of crlf() for text going into a QPlainTextEdit: each CR LF pair becomes LF, so
// "a\r\nb" is stored as "a\nb", while a lone CR is left as it is.
QString lf(QString text)
{
    return text.replace(u"\r\n"_s, u"\n"_s);
}

} // namespace

OfficeControl::OfficeControl(const Design &design, const PenwickServices &services, QWidget *parent)
    : QWidget(parent), m_design(design), m_services(services), m_store(services.settings)
{
    // Set first so that the initial fill below does not rebuild the tag once per field; the single
    // BuildTag() at the end does it instead.
    m_applying = true;
    setObjectName(design.className);
    setFont(Skin::font(8.25));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setMouseTracking(true);
    // The client area is 5595 by 4305 twips, converted to pixels by twipsToPixels against this
    // widget.
    resize(pixels(0, 0, ClientWidth, ClientHeight).size());

    // Fields are made in creationOrder, not tag order, and this sets the order of the children; a
    // name with no matching field makes nothing.
    for (const QLatin1StringView name : design.creationOrder) {
        for (const Field &field : design.fields) {
            if (field.name == name)
                createField(field);
        }
    }
    // Each rule is a sunken horizontal line two pixels high that starts one pixel above its design
    // top, so it sits on that top, and spans 5340 twips from RuleLeft.
    for (const double y : design.rules) {
        auto *rule = new QFrame(this);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        const QRect line = pixels(RuleLeft, y, RuleRight - RuleLeft, 0);
        rule->setGeometry(line.left(), line.top() - 1, line.width(), 2);
    }
    // Down the rows: each label (which takes no focus) before its field, each button after it.
    QWidget *previous = nullptr;
    for (const Field &field : design.fields) {
        auto *label = new QLabel(field.label, this);
        // Labels are centred on the row's first line, (285 - 195) / 2 = 45 twips below the field's
        // top, and are 1770 twips wide, so they end 30 twips short of the fields.
        label->setGeometry(
            pixels(LabelLeft, field.top + (LineHeight - LabelHeight) / 2, FieldLeft - LabelLeft - 30, LabelHeight));
        // The pointer over a label is over the control's background.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        QWidget *box = m_fields.value(field.name);
        if (previous)
            setTabOrder(previous, box);
        previous = box;
        // A button joins the chain right after its field, so in a Letter Tab goes
        // txtSenderDetails, cmdSender, txtDated, cmdDate, txtRecip, cmdRecip, txtTitle and on down
        // the rows.
        if (field.button != Button::None) {
            createButton(field);
            setTabOrder(previous, m_buttons.last());
            previous = m_buttons.last();
        }
    }

    // Copies stored sender values into fields such as txtSenderDetails; with m_applying still set,
    // these writes cause no rebuild.
    for (const SenderCopy &copy : design.initialFill)
        setFieldText(copy.field, m_store.value(copy.value));
    m_applying = false;
    BuildTag();
}

OfficeControl::~OfficeControl() = default;

QRect OfficeControl::pixels(double left, double top, double width, double height) const
{
    return platform::twipsToPixels(platform::TwipsRect{left, top, width, height}, this);
}

void OfficeControl::createField(const Field &field)
{
    // A field beside a button is 3075 twips wide and ends at 4965, before the buttons at 5070; a
    // list is 3615 and plain text 3585. The height is the design's own, as with the Letter's
    // 735-twip address, else 315 for a list and 285 otherwise.
    const double width = field.button != Button::None ? FieldWidthBesideButton
        : field.kind == FieldKind::List               ? ListWidth
                                                      : TextWidth;
    const double height = field.height > 0 ? field.height : field.kind == FieldKind::List ? ListHeight : LineHeight;

    QWidget *box = nullptr;
    switch (field.kind) {
    case FieldKind::Text: {
        auto *line = new QLineEdit(this);
        connect(line, &QLineEdit::textChanged, this, &OfficeControl::fieldChanged);
        box = line;
        break;
    }
    case FieldKind::MultiLineText: {
        auto *lines = new QPlainTextEdit(this);
        lines->setTabChangesFocus(true);
        connect(lines, &QPlainTextEdit::textChanged, this, &OfficeControl::fieldChanged);
        box = lines;
        break;
    }
    case FieldKind::List: {
        auto *list = new QComboBox(this);
        // Editable so that any text can be typed, while NoInsert keeps typed text out of the item
        // list.
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        // Only cboDType gets the delivery types; every other list gets the delivery methods.
        const auto items = field.name == "cboDType"_L1 ? deliveryTypes() : deliveryMethods();
        for (const QLatin1StringView item : items)
            list->addItem(item);
        // Together these leave the list with nothing picked and an empty edit text.
        list->setCurrentIndex(-1);
        list->setEditText(QString());
        // Typing and picking an item both rebuild the tag, and the event filter adds a rebuild
        // when the list loses the focus.
        connect(list, &QComboBox::editTextChanged, this, &OfficeControl::fieldChanged);
        connect(list, &QComboBox::activated, this, &OfficeControl::fieldChanged);
        list->installEventFilter(this);
        box = list;
        break;
    }
    }
    box->setObjectName(field.name);
    box->setGeometry(pixels(FieldLeft, field.top, width, height));
    if (field.hoverClearsButtons) {
        // Mouse moves go to the innermost widget under the pointer, so the box's children, such as
        // a list's line edit, are watched as well as the box itself.
        QList<QWidget *> parts = box->findChildren<QWidget *>();
        parts.append(box);
        for (QWidget *part : parts) {
            part->setMouseTracking(true);
            part->installEventFilter(this);
            m_hoverWidgets.insert(part);
        }
    }
    m_fields.insert(field.name, box);
}

void OfficeControl::createButton(const Field &field)
{
    auto *button = new Glintel::GlintCtl(this);
    button->setGeometry(pixels(ButtonLeft, field.top, ButtonWidth, ButtonHeight));
    button->setBackColor(kWhite);
    switch (field.button) {
    case Button::Sender:
        button->setObjectName(u"cmdSender"_s);
        button->setPicture(OfficePictures::senderIcon());
        button->setFullToolTip(u"Edit sender information"_s);
        connect(button, &Glintel::GlintCtl::Click, this, &OfficeControl::cmdSender_Click);
        break;
    case Button::Date:
        button->setObjectName(u"cmdDate"_s);
        button->setPicture(OfficePictures::dateIcon());
        button->setFullToolTip(u"View calander"_s);
        connect(button, &Glintel::GlintCtl::Click, this, &OfficeControl::cmdDate_Click);
        break;
    case Button::Recipient:
        button->setObjectName(u"cmdRecip"_s);
        button->setPicture(OfficePictures::recipientIcon());
        button->setFullToolTip(u"Browse your address book(s)"_s);
        connect(button, &Glintel::GlintCtl::Click, this, &OfficeControl::cmdRecip_Click);
        break;
    case Button::None:
        break;
    }
    // Moving over a button resets the others' look only in designs with a date button; the
    // Envelope's buttons leave each other alone.
    connect(button, &Glintel::GlintCtl::MouseMove, this, [this, button] {
        if (m_design.hasDateButton)
            clearButtons(button);
    });
    m_buttons.append(button);
}

QString OfficeControl::fieldText(QLatin1StringView name) const
{
    QWidget *box = m_fields.value(name);
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text();
    if (auto *lines = qobject_cast<QPlainTextEdit *>(box))
        return crlf(lines->toPlainText());
    if (auto *list = qobject_cast<QComboBox *>(box))
        return list->currentText();
    return QString();
}

// Only a text that differs changes the field, and so rebuilds the tag.
void OfficeControl::setFieldText(QLatin1StringView name, const QString &text)
{
    // The comparison is made in CR LF form, which fieldText() gives for multi-line boxes, so
    // callers pass multi-line text with CR LF breaks.
    if (fieldText(name) == text)
        return;
    QWidget *box = m_fields.value(name);
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->setText(text);
    else if (auto *lines = qobject_cast<QPlainTextEdit *>(box))
        lines->setPlainText(lf(text));
    else if (auto *list = qobject_cast<QComboBox *>(box))
        list->setEditText(text);
}

void OfficeControl::fieldChanged()
{
    // Field signals during construction or a tag assignment are ignored here, because those paths
    // call BuildTag() themselves at the end.
    if (!m_applying)
        BuildTag();
}

void OfficeControl::BuildTag()
{
    PenwickModule &module = m_services.module;
    // The sender block is read from the store again on every rebuild, and both it and the tag are
    // written into m_services.module as well as m_TagValue.
    module.SenderBlock = m_store.senderBlock();
    module.TagText = OfficeTag::build(
        m_design, [this](QLatin1StringView name) { return fieldText(name); }, module.SenderBlock);
    m_TagValue = module.TagText;
}

void OfficeControl::setKTPTag(const QString &sTag)
{
    // A property put cannot return an error; hosts that need the outcome call assignKTPTag().
    (void)assignKTPTag(sTag);
}

int OfficeControl::assignKTPTag(const QString &sTag)
{
    // Emitted before the tag is checked, so a put that fails is announced too.
    emit PropertyChanged(u"KTPTag"_s);
    const OfficeTag::Assignment assignment = OfficeTag::apply(m_design, sTag);
    // On failure nothing is touched: the flag is not yet set and no field has been written.
    if (!assignment)
        return OfficeTag::InvalidArgument;
    // Without this flag the tag would be rebuilt from a half-filled set of fields after each
    // single write.
    m_applying = true;
    for (const OfficeTag::FieldValue &value : assignment.value())
        setFieldText(value.field, value.text);
    m_applying = false;
    BuildTag();
    return 0;
}

void OfficeControl::ReadProperties(const PropertyBag &bag)
{
    // Only the stored string is kept, and the next field change's BuildTag() replaces it. A bag
    // without KTPTag gives an empty tag. The Fax has savesState false, so it reads and writes
    // nothing.
    if (m_design.savesState)
        m_TagValue = bag.ReadProperty(u"KTPTag"_s, QString()).toString();
}

void OfficeControl::WriteProperties(PropertyBag &bag) const
{
    if (m_design.savesState)
        bag.WriteProperty(u"KTPTag"_s, m_TagValue);
}

qint32 OfficeControl::GetInterfaceSafetyOptions(const QString &riid, quint32 &pdwSupportedOptions,
                                                quint32 &pdwEnabledOptions)
{
    return ObjectSafety::GetInterfaceSafetyOptions(kSafety, riid, pdwSupportedOptions, pdwEnabledOptions);
}

qint32 OfficeControl::SetInterfaceSafetyOptions(const QString &riid, quint32 dwOptionsSetMask, quint32 dwEnabledOptions)
{
    return ObjectSafety::SetInterfaceSafetyOptions(kSafety, riid, dwOptionsSetMask, dwEnabledOptions);
}

void OfficeControl::cmdSender_Click()
{
    m_services.dialogs.editSender(window());
    // Only the name is copied back; the Fax's phone and fax boxes keep what the constructor copied
    // from the store.
    setFieldText("txtSenderDetails"_L1, m_store.value(SenderStore::SenderName));
    // The sender block changed with the store, even when the name did not.
    BuildTag();
}

void OfficeControl::cmdDate_Click()
{
    // Writing the date fires the box's textChanged, which rebuilds the tag. A closed picker or an
    // unchanged date writes nothing.
    if (const std::optional<QString> date = m_services.dialogs.pickDate(window()))
        setFieldText("txtDated"_L1, *date);
}

void OfficeControl::cmdRecip_Click()
{
    const std::optional<Recipient> recipient = m_services.dialogs.pickRecipient(window());
    if (!recipient)
        return;
    // Each part is written separately while m_applying is clear, so one Letter pick can rebuild
    // the tag up to four times; the Memo copies only the name.
    for (const RecipientCopy &copy : m_design.recipient)
        setFieldText(copy.field, recipient->part(copy.part));
}

void OfficeControl::clearButtons(const Glintel::GlintCtl *except)
{
    // as_const keeps the loop from detaching the list.
    for (Glintel::GlintCtl *button : std::as_const(m_buttons)) {
        if (button != except)
            button->ClearButton();
    }
}

void OfficeControl::mouseMoveEvent(QMouseEvent *event)
{
    // The pointer over the background, or over a label that passes its moves through, resets every
    // button; the mouse tracking set in the constructor delivers these moves with no button held.
    clearButtons();
    QWidget::mouseMoveEvent(event);
}

bool OfficeControl::eventFilter(QObject *watched, QEvent *event)
{
    // Hover parts reset all buttons, and a list losing the focus rebuilds the tag; the event is
    // always passed on, never consumed.
    if (event->type() == QEvent::MouseMove && m_hoverWidgets.contains(watched))
        clearButtons();
    else if (event->type() == QEvent::FocusOut && qobject_cast<QComboBox *>(watched))
        fieldChanged();
    return QWidget::eventFilter(watched, event);
}
