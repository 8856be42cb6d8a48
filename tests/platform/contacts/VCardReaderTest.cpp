/*
 * Tests readVCards, which turns one file's bytes into contacts plus counts of unreadable cards and
 * distribution lists. Table-driven cases feed it cards in vCard 2.1, 3.0 and 4.0 form, in several
 * text encodings and line-end styles, damaged, or carrying huge properties. The resulting Contacts
 * are compared whole, and ContactPrinting makes a failed comparison readable. Contacts are built
 * positionally: FullName, JobTitle, CompanyName, MailingAddress, BusinessTelephoneNumber,
 * BusinessFaxNumber.
 */
#include "VCardReader.h"
#include "ContactPrinting.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::Contact;
using platform::readVCards;

namespace {

// what is shown by SCOPED_TRACE when a case fails. expected holds the six fields in Contact's
// order.
struct CardCase {
    const char *what;
    QByteArray vcard;
    Contact expected;
};

TEST(VCardReader, ReadsWhatTheAddressBookShowsInEachVersion)
{
    // The address is joined from the ADR parts as lines: extended and street, then locality with
    // ", " before region and a space before postal code, then country. So ";Suite 5;2 Work
    // St;Springfield;IL;62701;USA" gives "Suite 5\r\n2 Work St\r\nSpringfield, IL 62701\r\nUSA",
    // and "München;;80331" gives "München 80331" with no comma. ORG keeps only its first part, and
    // a work number wins over a home one. A 2.1 NOTE ending in "=" takes in the next line, so only
    // the last TITLE counts.
    const CardCase cases[] = {
        {"2.1 as a mail program exports it: bare types, the work address over the home one, \\; escaped",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe;John;Q.;Mr.;Jr.\r\nFN:John Doe\r\nORG:Acme\\; Sons;Sales\r\n"
         "TITLE:Head of C:\\new\r\nTEL;HOME;VOICE:111\r\nTEL;WORK;VOICE:(555) 123-4567\r\nTEL;WORK;FAX:(555) "
         "123-9999\r\nADR;HOME:;;1 Home Rd;Hometown;;11111;\r\nADR;WORK;PREF:;Suite 5;2 Work St;Springfield;IL;"
         "62701;USA\r\nEND:VCARD\r\n",
         {u"John Doe"_s, u"Head of C:\\new"_s, u"Acme; Sons"_s,
          u"Suite 5\r\n2 Work St\r\nSpringfield, IL 62701\r\nUSA"_s, u"(555) 123-4567"_s, u"(555) 123-9999"_s}},
        {"2.1 quoted-printable in ISO-8859-1 with soft line breaks and an encoded line break",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=F6rg M=FC=\r\nller\r\n"
         "ADR;WORK;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:;;Stra=DFe 1=0D=0AHinterhaus;M=\r\n=FCnchen;;80331;\r\n"
         "NOTE;ENCODING=QUOTED-PRINTABLE:soft=\r\nTITLE:still the "
         "note\r\nTITLE;QUOTED-PRINTABLE:a=3Db\r\nEND:VCARD\r\n",
         {u"Jörg Müller"_s, u"a=b"_s, {}, u"Straße 1\r\nHinterhaus\r\nMünchen 80331"_s, {}, {}}},
        {"2.1 quoted-printable in UTF-8, and 8-bit text without a charset read as Windows-1252",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Ren=C3=A9e =E2=82=AC\r\n"
         "ORG:Caf\xE9 \x80\r\nEND:VCARD\r\n",
         {u"Renée €"_s, {}, u"Café €"_s, {}, {}, {}}},
        {"3.0: folded lines, escapes, TYPE lists and repeated TYPE, a property group",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Mary\r\n  Ann\\, Jr.\r\nTITLE:Line 1\\nLine 2 \\\\ \\; \\,\r\n"
         "ORG:Big\r\n\t Co;Unit\r\nitem1.TEL;type=WORK;type=pref:+1 555 0100\r\nitem1.X-ABLabel:work\r\n"
         "TEL;TYPE=work,fax:+1 555 0199\r\nitem2.ADR;type=WORK:;;1 Main St\\nFloor 2;Town;;;\r\nEND:VCARD\r\n",
         {u"Mary Ann, Jr."_s, u"Line 1\nLine 2 \\ ; ,"_s, u"Big Co"_s, u"1 Main St\r\nFloor 2\r\nTown"_s,
          u"+1 555 0100"_s, u"+1 555 0199"_s}},
        {"4.0: quoted TYPE lists, tel: addresses, the first address when none is for work, a name made from N",
         "BEGIN:VCARD\nVERSION:4.0\nN:Ng;Lin;;Dr.;\nTEL;VALUE=uri;TYPE=\"work,cell\":tel:+1-555-0000\n"
         "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-555-0111\nTEL;TYPE=\"fax,work\":tel:+1-555-0122\n"
         "ADR;TYPE=home;LABEL=\"1 A St\\nB\":;;1 A St;B;;;\nADR;TYPE=other:;;2 C St;D;;;\nEND:VCARD\n",
         {u"Dr. Lin Ng"_s, {}, {}, u"1 A St\r\nB"_s, u"+1-555-0111"_s, u"+1-555-0122"_s}},
        {"an empty address",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:No Address\r\nADR;TYPE=work:;;;;;;\r\nTEL;TYPE=work:42\r\nEND:VCARD\r\n",
         {u"No Address"_s, {}, {}, {}, u"42"_s, {}}},
        {"no name at all",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:Only A Company\r\nEND:VCARD\r\n",
         {{}, {}, u"Only A Company"_s, {}, {}, {}}},
    };
    for (const CardCase &c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = readVCards(c.vcard);
        EXPECT_EQ(result.unreadable, 0);
        // ASSERT ends the case before front() could be read from an empty list.
        ASSERT_EQ(result.contacts.size(), 1);
        EXPECT_EQ(result.contacts.front(), c.expected);
    }
}

TEST(VCardReader, ReadsUtf16FilesByTheirByteOrderMark)
{
    const QString card = u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zoë\r\nEND:VCARD\r\n"_s;
    // WriteBom also puts the UTF-8 byte order mark on the UTF-8 case, so each input starts with a
    // mark.
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Utf8}) {
        SCOPED_TRACE(int(encoding));
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        // encode returns an intermediate result, turned into a QByteArray here before the call.
        const auto result = readVCards(QByteArray(encoder.encode(card)));
        ASSERT_EQ(result.contacts.size(), 1);
        EXPECT_EQ(result.contacts.front().FullName, u"Zoë"_s);
    }
}

// The same two cards, with folded and quoted-printable continued lines, read alike whatever ends
// their lines: CR LF, LF, the lone CR of older Mac programs, CR CR LF from a line-end conversion
// done twice, or a mix of them.
TEST(VCardReader, ReadsLinesEndedByCrLfLfOrALoneCr)
{
    // Written with LF only; each case below swaps in its own line end. The blank line between the
    // cards must be ignored.
    const QByteArray card
        = "BEGIN:VCARD\nVERSION:3.0\nFN:Mary\n  Ann\nTITLE:Chief\nADR;TYPE=work:;;1 Main St;Town;;;\n"
          "TEL;TYPE=work:+1 555 0100\nEND:VCARD\n\n"
          "BEGIN:VCARD\nVERSION:2.1\nFN;ENCODING=QUOTED-PRINTABLE:J=F6rg M=FC=\nller\nORG:Acme\nEND:VCARD\n";
    // "FN:Mary\n  Ann" loses one space as the fold and keeps the other, giving "Mary Ann".
    // "M=FC=\nller" joins across the soft break into "Müller".
    const QList<Contact> expected{{u"Mary Ann"_s, u"Chief"_s, {}, u"1 Main St\r\nTown"_s, u"+1 555 0100"_s, {}},
                                  {u"J\u00f6rg M\u00fcller"_s, {}, u"Acme"_s, {}, {}, {}}};
    QByteArray mixed;
    const char *ends[] = {"\r\n", "\r", "\n"};
    int next = 0;
    // Cycles the ends in turn: the first line ends CR LF, the second CR, the third LF, the fourth
    // CR LF again.
    for (const char c : card) {
        if (c == '\n')
            mixed += ends[next++ % 3];
        else
            mixed += c;
    }
    // The CR case also turns the fold "\r  Ann" and the soft break "=\rller" into lone-CR forms.
    // The last case drops the final CR, so the file stops right after "END:VCARD".
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"CR LF", QByteArray(card).replace("\n", "\r\n")},
        {"CR CR LF", QByteArray(card).replace("\n", "\r\r\n")},
        {"LF", card},
        {"CR", QByteArray(card).replace('\n', '\r')},
        {"mixed", mixed},
        {"CR, without a last line end", QByteArray(card).replace('\n', '\r').chopped(1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = readVCards(c.bytes);
        EXPECT_EQ(result.unreadable, 0);
        EXPECT_EQ(result.contacts, expected);
    }
}

TEST(VCardReader, ReadsEveryCardOfAFileInOrderAndCountsDistributionLists)
{
    // The KIND:group card and the X-ADDRESSBOOKSERVER-KIND:group card are distribution lists,
    // counted but not returned. The KIND:org card stays a contact. The lower-case card and the
    // blank line between cards are read alike.
    const QByteArray file
        = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Same Name\r\nTITLE:first\r\nEND:VCARD\r\n"
          "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Team\r\nMEMBER:urn:uuid:1\r\nEND:VCARD\r\n"
          "\r\n"
          "begin:vcard\r\nversion:3.0\r\nfn:Same Name\r\ntitle:second\r\nend:vcard\r\n"
          "BEGIN:VCARD\r\nVERSION:3.0\r\nX-ADDRESSBOOKSERVER-KIND:group\r\nFN:Friends\r\nEND:VCARD\r\n"
          "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:Acme Inc.\r\nEND:VCARD\r\n";
    const auto result = readVCards(file);
    EXPECT_EQ(result.unreadable, 0);
    EXPECT_EQ(result.distributionLists, 2);
    // Three contacts from five cards, with the two same-named ones kept apart and in file order.
    ASSERT_EQ(result.contacts.size(), 3);
    EXPECT_EQ(result.contacts[0].JobTitle, u"first"_s);
    EXPECT_EQ(result.contacts[1].FullName, u"Same Name"_s);
    EXPECT_EQ(result.contacts[1].JobTitle, u"second"_s);
    EXPECT_EQ(result.contacts[2].FullName, u"Acme Inc."_s);
}

struct DamageCase {
    const char *what;
    QByteArray bytes;
    QStringList names;
    qsizetype unreadable;
};

TEST(VCardReader, SkipsAndCountsWhatCannotBeRead)
{
    const QByteArray good = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Good\r\nEND:VCARD\r\n";
    // A fixed, repeatable pattern of 4096 bytes, so that a failure reproduces on every run.
    QByteArray noise(4096, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    // An empty file counts as one unreadable. A card with no END before the next BEGIN counts one,
    // and the next card is still read. Noise between a card's lines is stepped over without a
    // count, as are lines outside any card, a stray END:VCARD among them. A nested 2.1 AGENT card
    // yields only the outer card.
    const DamageCase cases[] = {
        {"an empty file", "", {}, 1},
        {"noise", noise, {}, 1},
        {"text that is not a vCard", "Hello\r\nFN:Not in a card\r\nEND:VCARD\r\n", {}, 1},
        {"a card cut off at the end", good + "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cut", {u"Good"_s}, 1},
        {"a card whose end is missing before the next", "BEGIN:VCARD\r\nFN:Lost\r\n" + good, {u"Good"_s}, 1},
        {"noise inside a card is stepped over",
         "BEGIN:VCARD\r\nVERSION:3.0\r\n" + noise + "\r\nFN:Noisy\r\nEND:VCARD\r\n",
         {u"Noisy"_s},
         0},
        {"lines around the cards", "junk\r\n" + good + "more junk\r\nEND:VCARD\r\n" + good, {u"Good"_s, u"Good"_s}, 0},
        {"a 2.1 agent's card inside a card",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Boss\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:Assistant\r\nEND:"
         "VCARD\r\n"
         "TITLE:Chief\r\nEND:VCARD\r\n",
         {u"Boss"_s},
         0},
    };
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = readVCards(c.bytes);
        QStringList names;
        for (const Contact &contact : result.contacts)
            names.append(contact.FullName);
        // Compares names in order, so a card lost or read twice shows up here.
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(result.unreadable, c.unreadable);
    }
}

TEST(VCardReader, StepsOverHugePropertiesAndKeepsTheRest)
{
    const QByteArray photo(10 * 1024 * 1024, 'A');
    // Each line is a space plus 74 base64 bytes, 75 in all, as a 3.0 fold.
    QByteArray folded; // 3.0: base64 in lines of 75
    for (qsizetype i = 0; i < photo.size(); i += 74)
        folded += " " + photo.mid(i, 74) + "\r\n";
    // Fields after the photo must still be read once the huge value is passed.
    const QByteArray tail = "TITLE:Keeper\r\nTEL;TYPE=work:1\r\nEND:VCARD\r\n";
    // The last case puts the 10 MiB value in FN itself. That FN is dropped, and the name comes
    // from N "Pic;;;;".
    const QByteArray cases[] = {
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Pic\r\nPHOTO;ENCODING=b;TYPE=JPEG:\r\n" + folded + tail,
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Pic\r\nPHOTO:data:image/jpeg;base64," + photo + "\r\n" + tail,
        // 2.1: unindented base64 lines that end with a blank line
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Pic\r\nPHOTO;TYPE=JPEG;ENCODING=BASE64:\r\n" + folded.replace(' ', "")
            + "\r\n" + tail,
        // a shown property past the limit is ignored: the name comes from N
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Pic;;;;\r\nFN:" + photo + "\r\n" + tail,
    };
    for (const QByteArray &card : cases) {
        SCOPED_TRACE(card.left(60).toStdString());
        const auto result = readVCards(card);
        EXPECT_EQ(result.unreadable, 0);
        ASSERT_EQ(result.contacts.size(), 1);
        // Every form must give the same contact: name Pic, title Keeper, work phone 1.
        EXPECT_EQ(result.contacts.front(), (Contact{u"Pic"_s, u"Keeper"_s, {}, {}, u"1"_s, {}}));
    }
}

} // namespace
