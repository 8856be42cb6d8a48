// The four controls over an in-memory hive, with the dialogs answered by a fake.

#include "Envelope.h"
#include "Fax.h"
#include "Glintel.h"
#include "LateBinding.h"
#include "Letter.h"
#include "Memo.h"
#include "OfficeTag.h"
#include "OfficeTestSupport.h"
#include "Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The tag a Letter builds when the sender store is empty. Each record is a key, "||", a value and
// then "}{", and the last record is closed too. The nine letter fields come first, SenderName
// through LetterDeliveryMethod, in the order of the Letter's design fields. Twelve sender records
// follow, SenderCompany through SenderCountry.
const QString kEmptyLetter = u"SenderName||}{LetterDated||}{LetterRecipient||}{LetterTitle||}{LetterCompany||}{"
                             "LetterAddress||}{LetterReference||}{LetterDeliveryType||}{LetterDeliveryMethod||}{"
                             "SenderCompany||}{SenderTitle||}{SenderPhone||}{SenderPhone2||}{SenderDepartment||}{"
                             "SenderFax||}{SenderFax2||}{SenderEmail||}{SenderPrefix||}{SenderAddress||}{"
                             "SenderClosing||}{SenderCountry||}{"_s;

// Each test gets a fresh OfficeFixture: an empty in-memory registry, the sender store over it, the
// shared module, the fake dialogs and an owner window. Stored values, answers and module texts
// therefore never carry over from one test to the next.
class OfficeControlTest : public ::testing::Test, protected OfficeFixture {
protected:
    // Builds a control over the fixture's services and passes the fixture's window as its owner.
    // The sender-button test expects that window to be the owner handed to the dialogs the control
    // opens.
    template <class Control>
    std::unique_ptr<Control> make()
    {
        return std::make_unique<Control>(services, window.get());
    }

    // Types into a field as a user would (a list takes the text into its edit line).
    static void type(OfficeControl &control, const QString &name, const QString &text)
    {
        // findChild searches all descendants by object name. A failed ASSERT here returns only
        // from this helper, not from the calling test, although gtest still marks the test as
        // failed.
        QWidget *field = control.findChild<QWidget *>(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        // An editable combo box takes keystrokes in its line edit, so typed text becomes the box's
        // edit text without picking an item.
        if (auto *list = qobject_cast<QComboBox *>(field))
            field = list->lineEdit();
        // Sends real key events, one character at a time. This runs the control's change handling,
        // which the tests rely on to rebuild the tag.
        QTest::keyClicks(field, text);
    }

    // Sets a field's text directly, without key events, so values with characters that cannot be
    // typed can be placed exactly. Plain-text boxes get LF line breaks, as a QPlainTextEdit holds
    // them. The round-trip test then expects fieldText to give the CRLF form back. A widget of any
    // other type is left untouched.
    static void setText(OfficeControl &control, const QString &name, const QString &text)
    {
        QWidget *field = control.findChild<QWidget *>(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        if (auto *line = qobject_cast<QLineEdit *>(field))
            line->setText(text);
        else if (auto *lines = qobject_cast<QPlainTextEdit *>(field))
            lines->setPlainText(QString(text).replace(u"\r\n"_s, u"\n"_s));
        else if (auto *list = qobject_cast<QComboBox *>(field))
            list->setEditText(text);
    }

    // Collects each field's text through the control's own fieldText, in the order of
    // design().fields. The tests call this order "tag order" and compare against it.
    static QStringList fieldTexts(const OfficeControl &control)
    {
        QStringList texts;
        for (const OfficeDesign::Field &field : control.design().fields)
            texts << control.fieldText(field.name);
        return texts;
    }

    // Returns null when the control has no button of that name. The date test uses this to show
    // that an Envelope has no date button.
    static Glintel::GlintCtl *button(const OfficeControl &control, const char *name)
    {
        return control.findChild<Glintel::GlintCtl *>(QString::fromLatin1(name));
    }

    // Delivers a plain mouse move, with no buttons held, straight to the widget at its local point
    // (2, 2). This skips hit-testing, so the widget handles the move whatever lies on top of it.
    static void moveOver(QWidget *widget)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    // A failed save stops only this helper, but it still fails the test.
    void storeSender(QLatin1StringView name, const QString &value) { ASSERT_TRUE(store.save(name, value)); }
};

TEST_F(OfficeControlTest, NewLetterWithAnEmptyStoreGivesItsNineFieldsAndTheTwelveSenderRecords)
{
    auto letter = make<Letter>();
    // The same text must come back through the platform's late-bound property lookup, not only
    // through the direct call.
    EXPECT_EQ(letter->KTPTag(), kEmptyLetter);
    EXPECT_EQ(platform::getProperty(letter.get(), u"KTPTag"_s).toString(), kEmptyLetter)
        << "late-bound, as hosts read it";
    // Reading the tag also leaves it in the module's shared TagText.
    EXPECT_EQ(module.TagText, kEmptyLetter);
}

TEST_F(OfficeControlTest, StoredPhoneAndFaxAreWrittenTwice)
{
    // Only three values are stored. The expected tag shows the phone under both SenderPhone and
    // SenderPhone2, and the fax under both SenderFax and SenderFax2.
    storeSender(SenderStore::SenderPhone, u"555-0100"_s);
    storeSender(SenderStore::SenderFax, u"555-0199"_s);
    storeSender(SenderStore::SenderAddress, u"1 Main St\r\nSpringfield"_s);
    auto memo = make<Memo>();
    const QString tag = memo->KTPTag();
    EXPECT_TRUE(tag.contains(u"}{SenderPhone||555-0100}{SenderPhone2||555-0100}{SenderDepartment||}{"
                             "SenderFax||555-0199}{SenderFax2||555-0199}{"_s))
        << tag.toStdString();
    // The stored address keeps its CRLF break inside the tag, since the record format only splits
    // on "}{".
    EXPECT_TRUE(tag.contains(u"}{SenderAddress||1 Main St\r\nSpringfield}{"_s));
    EXPECT_TRUE(tag.endsWith(u"SenderCountry||}{"_s));
}

TEST_F(OfficeControlTest, NewControlsShowTheStoredSenderAndTheFaxItsNumbers)
{
    storeSender(SenderStore::SenderName, u"Ann Smith"_s);
    storeSender(SenderStore::SenderPhone, u"555-0100"_s);
    storeSender(SenderStore::SenderFax, u"555-0199"_s);

    auto fax = make<Fax>();
    // A Fax fills its first three fields from the store: the sender name, the phone and the fax
    // number. Its other seven fields stay empty.
    EXPECT_EQ(fieldTexts(*fax),
              (QStringList{u"Ann Smith"_s, u"555-0100"_s, u"555-0199"_s, {}, {}, {}, {}, {}, {}, {}}));
    EXPECT_TRUE(fax->KTPTag().startsWith(u"SenderName||Ann Smith}{FaxPhone||555-0100}{FaxFaxNo||555-0199}{"_s));
    for (const OfficeControl *control : std::initializer_list<const OfficeControl *>{
             make<Letter>().release(), make<Memo>().release(), make<Envelope>().release()}) {
        // Labels any failure inside this loop with the design's class name, so it is clear which
        // of the three controls failed.
        SCOPED_TRACE(control->design().className.data());
        const QStringList texts = fieldTexts(*control);
        EXPECT_EQ(texts.first(), u"Ann Smith"_s);
        // For a Letter, Memo or Envelope only the first field, the sender name, is filled. Every
        // other field is empty, however many fields the design has.
        EXPECT_EQ(texts.mid(1), QStringList(texts.size() - 1, QString()));
    }
}

TEST_F(OfficeControlTest, ListsOfferTheirItemsWithNothingPickedAndKeepTypedText)
{
    auto letter = make<Letter>();
    auto *type = letter->findChild<QComboBox *>(u"cboDType"_s);
    auto *method = letter->findChild<QComboBox *>(u"cboDMethod"_s);
    ASSERT_TRUE(type && method);
    // Both combo boxes are filled from fixed item lists: three delivery types and eleven delivery
    // methods, with "Via Email" as the last method.
    EXPECT_EQ(type->count(), 3);
    EXPECT_EQ(method->count(), 11);
    EXPECT_EQ(method->itemText(10), u"Via Email"_s);
    // An index of -1 means no item is picked, and the empty current text confirms it.
    EXPECT_EQ(type->currentIndex(), -1);
    EXPECT_TRUE(method->currentText().isEmpty());

    // Text typed into the method list is not one of its items, yet it goes into the tag as it was
    // typed.
    OfficeControlTest::type(*letter, u"cboDMethod"_s, u"By carrier pigeon"_s);
    EXPECT_TRUE(letter->KTPTag().contains(u"}{LetterDeliveryMethod||By carrier pigeon}{"_s));
    // Picking the third delivery type puts its item text into the tag.
    type->setCurrentIndex(2);
    EXPECT_TRUE(letter->KTPTag().contains(u"}{LetterDeliveryType||Without Prejudice}{"_s));
}

TEST_F(OfficeControlTest, FaxExportsEachRecipientNumberUnderItsOwnKey)
{
    auto fax = make<Fax>();
    type(*fax, u"txtRecipTel"_s, u"555-0142"_s);
    type(*fax, u"txtRecipFax"_s, u"555-0143"_s);
    // The value typed into txtRecipTel is expected under FaxRecipFax, and the value typed into
    // txtRecipFax under FaxRecipTel.
    EXPECT_TRUE(fax->KTPTag().contains(u"}{FaxRecipTel||555-0143}{FaxRecipFax||555-0142}{"_s))
        << fax->KTPTag().toStdString();

    // Each box sits beside the label that names it.
    for (const auto &[box, label] :
         {std::pair{u"txtRecipTel"_s, u"Recipient Phone:"_s}, std::pair{u"txtRecipFax"_s, u"Recipient Fax:"_s}}) {
        // A label counts as "beside" a box when its vertical centre lies strictly between the
        // box's top and bottom edges. The first such label found is the one checked.
        const QWidget *field = fax->findChild<QWidget *>(box);
        const auto labels = fax->findChildren<QLabel *>();
        const auto beside = std::find_if(labels.begin(), labels.end(), [&](const QLabel *l) {
            return l->geometry().center().y() > field->geometry().top()
                && l->geometry().center().y() < field->geometry().bottom();
        });
        ASSERT_NE(beside, labels.end());
        EXPECT_EQ((*beside)->text(), label);
    }
}

TEST_F(OfficeControlTest, ReadingNeverRebuildsTheTagAndTypingDoes)
{
    auto letter = make<Letter>();
    storeSender(SenderStore::SenderPhone, u"555-0100"_s);
    // The store changed after the control was built, yet reading the tag returns the text built at
    // construction: reading does not rebuild the tag.
    EXPECT_EQ(letter->KTPTag(), kEmptyLetter);
    type(*letter, u"txtRecip"_s, u"B"_s);
    // One keystroke rebuilds the whole tag, and the rebuild reads the store again. So the phone
    // saved earlier now shows up as SenderPhone2.
    EXPECT_TRUE(letter->KTPTag().contains(u"LetterRecipient||B}{"_s));
    EXPECT_TRUE(letter->KTPTag().contains(u"SenderPhone2||555-0100}{"_s));
}

TEST_F(OfficeControlTest, AssigningTheTagReadBackRestoresEveryFieldAndTheSameTag)
{
    storeSender(SenderStore::SenderName, u"Ann"_s);
    // One value per Letter field, in design order. The values cover line breaks, markup
    // characters, non-ASCII letters, a trailing CRLF and a "||" inside a value. The first value
    // matches the stored name, so the sender field agrees with the store.
    const QStringList values{u"Ann"_s,
                             u"March 2nd 2007"_s,
                             u"Bob Jones"_s,
                             u"Dr.\r\nmed."_s,
                             u"Jones & Söhne <GmbH>"_s,
                             u"12 High St\r\nLittle Town\r\n"_s,
                             u"Your letter || of 1 March"_s,
                             u"Privileged and Confidential"_s,
                             u"By carrier pigeon"_s};
    auto first = make<Letter>();
    for (qsizetype i = 0; i < values.size(); ++i)
        setText(*first, first->design().fields[size_t(i)].name, values[i]);
    ASSERT_EQ(fieldTexts(*first), values);
    const QString tag = first->KTPTag();

    auto second = make<Letter>();
    // Zero means the assignment succeeded. A fresh Letter given the tag shows every value and
    // builds exactly the same tag.
    EXPECT_EQ(second->assignKTPTag(tag), 0);
    EXPECT_EQ(fieldTexts(*second), values);
    EXPECT_EQ(second->KTPTag(), tag);

    // The sender block always comes from the store.
    storeSender(SenderStore::SenderCountry, u"Canada"_s);
    // Assigning the tag again restores the fields. The rebuilt sender records come from the store,
    // so only SenderCountry differs from the tag that was assigned.
    EXPECT_EQ(first->assignKTPTag(tag), 0);
    EXPECT_EQ(fieldTexts(*first), values);
    EXPECT_EQ(first->KTPTag(), QString(tag).replace(u"SenderCountry||}{"_s, u"SenderCountry||Canada}{"_s));
}

// An assignment is all or nothing: a missing key, or a record that nothing closes, changes no
// field and leaves the tag as it was.
TEST_F(OfficeControlTest, AssignmentThatLacksAKeyChangesNothing)
{
    auto letter = make<Letter>();
    // Set up before the typing below, so the exact count checked later shows that keystrokes emit
    // no PropertyChanged.
    QSignalSpy changed(letter.get(), &OfficeControl::PropertyChanged);
    type(*letter, u"txtTitle"_s, u"Old title"_s);
    type(*letter, u"txtCompany"_s, u"Old company"_s);
    const QStringList before = fieldTexts(*letter);
    const QString tagBefore = letter->KTPTag();

    // The nine Letter records in an order other than the design's, which shows that records are
    // found by key, not by position.
    const QString full = u"LetterDeliveryMethod||m}{LetterDeliveryType||t}{LetterReference||r}{LetterCompany||c}{"
                         "LetterTitle||x}{LetterAddress||a}{LetterRecipient||p}{LetterDated||d}{SenderName||s}{"_s;
    const struct {
        const char *what;
        QString tag;
    } cases[] = {
        {"no LetterTitle record", QString(full).remove(u"LetterTitle||x}{"_s)},
        {"the last record not closed", full.chopped(2)},
        {"the key only inside a value", QString(full).replace(u"}{LetterTitle||x"_s, u"LetterTitle||x"_s)},
        {"the key in other letters", QString(full).replace(u"LetterTitle||"_s, u"lettertitle||"_s)},
        {"empty", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case fails with InvalidArgument and leaves both the fields and the tag as they
        // were.
        EXPECT_EQ(letter->assignKTPTag(c.tag), OfficeTag::InvalidArgument);
        EXPECT_EQ(fieldTexts(*letter), before);
        EXPECT_EQ(letter->KTPTag(), tagBefore);
    }
    // The container is told of every put, as it happens before the fields are looked at.
    EXPECT_EQ(changed.count(), qsizetype(std::size(cases)));
    EXPECT_EQ(changed.first().first().toString(), u"KTPTag"_s);

    // The late-bound put fails the same way, silently.
    EXPECT_TRUE(platform::setProperty(letter.get(), u"KTPTag"_s, cases[0].tag));
    EXPECT_EQ(fieldTexts(*letter), before);

    // The full tag succeeds. The fields take its values in design order, even though the records
    // came in another order.
    EXPECT_EQ(letter->assignKTPTag(full), 0);
    EXPECT_EQ(fieldTexts(*letter),
              (QStringList{u"s"_s, u"d"_s, u"p"_s, u"x"_s, u"c"_s, u"a"_s, u"r"_s, u"t"_s, u"m"_s}));
}

TEST_F(OfficeControlTest, HostileValuesFeedOnlyTheirOwnField)
{
    auto letter = make<Letter>();
    // Company's value holds another field's key; the title comes from its own record all the same.
    const QString tag = u"LetterCompany||Acme LetterTitle||evil}{SenderCompany||Not a field}{"
                        "LetterTitle||Dr.}{LetterReference||cut}{here}{SenderName||Ann}{LetterDated||}{"
                        "LetterRecipient||Bob}{LetterAddress||a}{LetterDeliveryType||}{"
                        "LetterDeliveryMethod||Via ||UPS||}{"_s;
    ASSERT_EQ(letter->assignKTPTag(tag), 0);
    EXPECT_EQ(letter->fieldText("txtCompany"_L1), u"Acme LetterTitle||evil"_s);
    EXPECT_EQ(letter->fieldText("txtTitle"_L1), u"Dr."_s);
    EXPECT_EQ(letter->fieldText("txtReference"_L1), u"cut"_s) << "the format has no escape for \"}{\"";
    EXPECT_EQ(letter->fieldText("cboDMethod"_L1), u"Via ||UPS||"_s);
    // A sender record in the assigned tag changes neither a field nor the store, so the rebuilt
    // tag still takes SenderCompany from the empty store.
    EXPECT_TRUE(letter->KTPTag().contains(u"}{SenderCompany||}{"_s)) << "sender records in a tag fill nothing";
}

TEST_F(OfficeControlTest, AWholeFieldDataStringFillsEachControlFromItsOwnRecords)
{
    auto letter = make<Letter>();
    auto fax = make<Fax>();
    type(*letter, u"txtRecip"_s, u"Bob"_s);
    type(*fax, u"txtRecip"_s, u"Carol"_s);
    type(*fax, u"txtRefNumber"_s, u"F-7"_s);
    // One string holds a foreign record, the whole Letter tag, a Notes record whose value contains
    // a Fax key, and the whole Fax tag. Each control must pick out only its own keys;
    // "FaxRecipient" inside the Notes value is ignored.
    const QString form = u"Customer||Ann}{"_s + letter->KTPTag() + u"Notes||FaxRecipient||x}{"_s + fax->KTPTag();

    auto letter2 = make<Letter>();
    auto fax2 = make<Fax>();
    EXPECT_EQ(letter2->assignKTPTag(form), 0);
    EXPECT_EQ(fax2->assignKTPTag(form), 0);
    EXPECT_EQ(letter2->fieldText("txtRecip"_L1), u"Bob"_s);
    EXPECT_EQ(fax2->fieldText("txtRecip"_L1), u"Carol"_s);
    EXPECT_EQ(fax2->fieldText("txtRefNumber"_L1), u"F-7"_s);
}

TEST_F(OfficeControlTest, SavedStateKeepsTheTagUntilTheFirstChange)
{
    const QString saved = u"SenderName||Saved}{"_s;
    for (auto control : std::initializer_list<OfficeControl *>{make<Letter>().release(), make<Memo>().release(),
                                                               make<Envelope>().release()}) {
        // The unique_ptr takes each released control at once, so it is deleted at the end of its
        // iteration.
        std::unique_ptr<OfficeControl> owned(control);
        SCOPED_TRACE(control->design().className.data());
        // A saved KTPTag is taken as the tag text as it stands. It is not parsed into the fields,
        // and WriteProperties hands it back unchanged.
        control->ReadProperties(PropertyBag({{u"KTPTag"_s, saved}}));
        EXPECT_EQ(control->KTPTag(), saved);
        EXPECT_EQ(control->fieldText("txtSenderDetails"_L1), QString()) << "the fields are not filled from it";
        PropertyBag bag;
        control->WriteProperties(bag);
        EXPECT_EQ(bag.ReadProperty(u"KTPTag"_s), QVariant(saved));

        // The first keystroke replaces the saved text with a tag built from the fields and the
        // store.
        type(*control, u"txtRecip"_s, u"B"_s);
        EXPECT_TRUE(control->KTPTag().startsWith(u"SenderName||}{"_s));

        control->ReadProperties(PropertyBag());
        EXPECT_EQ(control->KTPTag(), QString()) << "an absent value reads as empty";
        control->WriteProperties(bag);
        EXPECT_TRUE(bag.contains(u"KTPTag"_s)) << "written with no default, so an empty tag is kept too";
    }

    auto fax = make<Fax>();
    const QString built = fax->KTPTag();
    // A Fax ignores a saved KTPTag: its tag stays the one it built, and it writes no properties at
    // all.
    fax->ReadProperties(PropertyBag({{u"KTPTag"_s, saved}}));
    EXPECT_EQ(fax->KTPTag(), built);
    PropertyBag bag;
    fax->WriteProperties(bag);
    EXPECT_TRUE(bag.values().isEmpty());
}

TEST_F(OfficeControlTest, SenderButtonTakesTheSavedNameAndRebuildsTheTag)
{
    storeSender(SenderStore::SenderName, u"Ann"_s);
    auto fax = make<Fax>();
    // Only the phone changes: the tag shows it at once all the same.
    dialogs.duringSender = [&] { storeSender(SenderStore::SenderPhone, u"555-0100"_s); };
    // Opens the sender dialog once, owned by the fixture's window. The tag is rebuilt afterwards,
    // so it already shows the new phone.
    button(*fax, "cmdSender")->EventRaiseClick();
    EXPECT_EQ(dialogs.opened, QStringList{u"sender"_s});
    EXPECT_EQ(dialogs.owners.last(), window.get());
    EXPECT_TRUE(fax->KTPTag().contains(u"}{SenderPhone||555-0100}{"_s));
    EXPECT_EQ(fax->fieldText("txtPhone"_L1), QString()) << "the fax's own numbers are not refreshed";

    dialogs.duringSender = [&] { storeSender(SenderStore::SenderName, u"Ann Smith"_s); };
    // This time the name changed, and the sender field and the start of the tag both follow it.
    button(*fax, "cmdSender")->EventRaiseClick();
    EXPECT_EQ(fax->fieldText("txtSenderDetails"_L1), u"Ann Smith"_s);
    EXPECT_TRUE(fax->KTPTag().startsWith(u"SenderName||Ann Smith}{"_s));
}

TEST_F(OfficeControlTest, DateButtonFillsTheDateOnlyWhenOneWasChosen)
{
    auto memo = make<Memo>();
    // The fake hands this date to the next opening only; that opening clears it.
    dialogs.nextDate = u"March 2nd 2007"_s;
    button(*memo, "cmdDate")->EventRaiseClick();
    EXPECT_EQ(memo->fieldText("txtDated"_L1), u"March 2nd 2007"_s);
    EXPECT_TRUE(memo->KTPTag().contains(u"}{MemoDated||March 2nd 2007}{"_s));

    // The second click gets no date from the fake. The shared ChosenDate, set here as if by
    // another control, must not be used, so the field keeps the first date.
    module.ChosenDate = u"a date another control was given"_s;
    button(*memo, "cmdDate")->EventRaiseClick();
    EXPECT_EQ(memo->fieldText("txtDated"_L1), u"March 2nd 2007"_s);
    EXPECT_EQ(button(*make<Envelope>(), "cmdDate"), nullptr);
}

TEST_F(OfficeControlTest, RecipientButtonCopiesWhatEachControlShows)
{
    // The fields are Name, Title, Company, Address, Phone and Fax, in that order, as the PrintTo
    // helper prints them.
    const Recipient bob{u"Bob Jones"_s, u"Buyer"_s,   u"Acme"_s, u"1 Main St\r\nSpringfield"_s,
                        u"555-0142"_s,  u"555-0143"_s};
    const struct {
        std::function<std::unique_ptr<OfficeControl>()> make;
        QStringList expected; // the fields in tag order
    } cases[] = {
        {[this] { return make<Letter>(); }, {{}, {}, bob.Name, bob.Title, bob.Company, bob.Address, {}, {}, {}}},
        {[this] { return make<Envelope>(); }, {{}, bob.Name, bob.Title, bob.Company, bob.Address, {}, {}}},
        // The phone goes into the box labelled "Recipient Phone:" (exported as FaxRecipFax).
        {[this] { return make<Fax>(); }, {{}, {}, {}, bob.Name, bob.Company, bob.Fax, bob.Phone, {}, {}, {}}},
        {[this] { return make<Memo>(); }, {{}, {}, bob.Name, {}, {}, {}, {}, {}}},
    };
    for (const auto &c : cases) {
        auto control = c.make();
        SCOPED_TRACE(control->design().className.data());
        // The fake hands this recipient to one opening and then clears it.
        dialogs.nextRecipient = bob;
        button(*control, "cmdRecip")->EventRaiseClick();
        EXPECT_EQ(fieldTexts(*control), c.expected);
        EXPECT_TRUE(control->KTPTag().contains(bob.Name));

        // An address book closed without a contact changes nothing, whatever another opening chose.
        module.Recip = Recipient{u"Someone else"_s, {}, {}, {}, {}, {}};
        button(*control, "cmdRecip")->EventRaiseClick();
        EXPECT_EQ(fieldTexts(*control), c.expected);
    }
}

TEST_F(OfficeControlTest, PointerResetsTheButtonsItIsNotOver)
{
    auto letter = make<Letter>();
    auto *sender = button(*letter, "cmdSender");
    auto *date = button(*letter, "cmdDate");
    auto *recip = button(*letter, "cmdRecip");
    // A button counts as lit while its hover layer, imgOver, is visible.
    const auto lit = [](const Glintel::GlintCtl *b) { return b->isLayerVisible(GlintCtl::Layer::imgOver); };

    // Raising a mouse move on a button lights it. On a Letter, it also resets the other two
    // buttons.
    sender->EventRaiseMouseMove(0, 0, 0, 0);
    recip->EventRaiseMouseMove(0, 0, 0, 0);
    EXPECT_FALSE(lit(sender)) << "over one button resets the other two";
    EXPECT_TRUE(lit(recip));
    moveOver(letter->findChild<QLineEdit *>(u"txtTitle"_s));
    EXPECT_FALSE(lit(recip));
    date->EventRaiseMouseMove(0, 0, 0, 0);
    moveOver(letter->findChild<QLineEdit *>(u"txtCompany"_s));
    // Moving over txtTitle reset the buttons, but moving over txtCompany does not. Moving over the
    // control itself resets them again.
    EXPECT_TRUE(lit(date)) << "the company box is not among the Letter's resetting fields";
    moveOver(letter.get());
    EXPECT_FALSE(lit(date));

    auto envelope = make<Envelope>();
    button(*envelope, "cmdSender")->EventRaiseMouseMove(0, 0, 0, 0);
    button(*envelope, "cmdRecip")->EventRaiseMouseMove(0, 0, 0, 0);
    EXPECT_TRUE(lit(button(*envelope, "cmdSender"))) << "an Envelope's buttons leave each other alone";
    moveOver(envelope.get());
    EXPECT_FALSE(lit(button(*envelope, "cmdSender")) || lit(button(*envelope, "cmdRecip")));
}

// Fields and buttons at their design places; the tab order runs down the rows, each button
// after its field; a resize moves nothing.
TEST_F(OfficeControlTest, ChildrenKeepTheirDesignPlacesAndTabOrder)
{
    using namespace OfficeDesign;
    for (auto control : std::initializer_list<OfficeControl *>{make<Letter>().release(), make<Fax>().release(),
                                                               make<Memo>().release(), make<Envelope>().release()}) {
        std::unique_ptr<OfficeControl> owned(control);
        SCOPED_TRACE(control->design().className.data());
        // A size far smaller than the design shows that a resize moves no child.
        control->resize(100, 80);
        QStringList expectedOrder;
        for (const Field &field : control->design().fields) {
            const QWidget *box = control->findChild<QWidget *>(field.name);
            ASSERT_NE(box, nullptr);
            const bool list = field.kind == FieldKind::List;
            // A field beside a button is narrower, whatever its kind. Otherwise a list has its own
            // width and a text box the standard width. A field's own height, when it is above
            // zero, wins over the default for its kind.
            const double width = field.button != Button::None ? FieldWidthBesideButton : list ? ListWidth : TextWidth;
            const double height = field.height > 0 ? field.height : list ? ListHeight : LineHeight;
            // Design places are in twips and are converted with the control's own pixel scale
            // before they are compared.
            EXPECT_EQ(box->geometry(),
                      platform::twipsToPixels(platform::TwipsRect{FieldLeft, field.top, width, height}, control))
                << field.name.data();
            expectedOrder << field.name;
            if (field.button != Button::None) {
                // Each field with a button is followed by that button in the expected tab order.
                const char *name = field.button == Button::Sender ? "cmdSender"
                    : field.button == Button::Date                ? "cmdDate"
                                                                  : "cmdRecip";
                EXPECT_EQ(button(*control, name)->geometry(),
                          platform::twipsToPixels(platform::TwipsRect{ButtonLeft, field.top, ButtonWidth, ButtonHeight},
                                                  control));
                expectedOrder << QString::fromLatin1(name);
            }
        }
        QStringList order;
        QWidget *first = control->findChild<QWidget *>(control->design().fields.front().name);
        // Walks the focus chain from the first field and records each expected name the first time
        // it is met. The walk ends once every expected name has been seen, or when the chain comes
        // back to the first field, so a broken chain cannot loop forever.
        for (QWidget *w = first; order.size() < expectedOrder.size(); w = w->nextInFocusChain()) {
            const QString name = w->objectName();
            if (expectedOrder.contains(name) && !order.contains(name))
                order << name;
            if (w->nextInFocusChain() == first)
                break;
        }
        EXPECT_EQ(order, expectedOrder);
    }
}

} // namespace
