/*
 * Holds the four controls' designs as constant tables. For each control these give its fields in
 * tag order, the order they are made in, the tops of its rules, the sender values copied in at
 * start and the contact parts the recipient button fills; the two delivery lists' items are here
 * too. Each accessor returns a function-local static Design whose spans point into these
 * namespace-scope arrays, so the references it hands out stay valid for the whole program. Field
 * rows stand 360 twips apart, a 285-twip line plus a 75-twip gap, unless a taller box or a rule
 * pushes the next row down.
 */
#include "OfficeDesign.h"

#include <array>

namespace OfficeDesign {

namespace {

using namespace Qt::StringLiterals;
using L = QLatin1StringView;

// Short names keep each Field row on one line; a row reads key, objectName, label, kind, top,
// height (0 for the kind's default), button and hover flag.
constexpr FieldKind Text = FieldKind::Text;
constexpr FieldKind Lines = FieldKind::MultiLineText;
constexpr FieldKind List = FieldKind::List;

// A taller box shifts the rows below it: the address starts at 1950 and is 735 high, so the
// reference starts at 1950 + 735 + 75 = 2760.
constexpr std::array kLetterFields{
    Field{"SenderName"_L1, "txtSenderDetails"_L1, "Sender Name:"_L1, Text, 150, 0, Button::Sender, true},
    Field{"LetterDated"_L1, "txtDated"_L1, "Letter Dated:"_L1, Text, 510, 0, Button::Date, true},
    Field{"LetterRecipient"_L1, "txtRecip"_L1, "Recipient:"_L1, Text, 870, 0, Button::Recipient, true},
    Field{"LetterTitle"_L1, "txtTitle"_L1, "Title:"_L1, Text, 1230, 0, Button::None, true},
    Field{"LetterCompany"_L1, "txtCompany"_L1, "Company:"_L1, Text, 1590, 0, Button::None, false},
    Field{"LetterAddress"_L1, "txtAddress"_L1, "Address:"_L1, Lines, 1950, 735, Button::None, false},
    Field{"LetterReference"_L1, "txtReference"_L1, "Reference Info:"_L1, Lines, 2760, 555, Button::None, false},
    Field{"LetterDeliveryType"_L1, "cboDType"_L1, "Delivery Type:"_L1, List, 3390, 0, Button::None, false},
    Field{"LetterDeliveryMethod"_L1, "cboDMethod"_L1, "Delivery Method:"_L1, List, 3780, 0, Button::None, false},
};
// The Letter makes its lists first and the sender box last; the constructor follows this order,
// not the order of the rows.
constexpr std::array kLetterCreation{"cboDMethod"_L1, "cboDType"_L1, "txtReference"_L1,
                                     "txtCompany"_L1, "txtTitle"_L1, "txtAddress"_L1,
                                     "txtRecip"_L1,   "txtDated"_L1, "txtSenderDetails"_L1};
constexpr std::array kLetterRecipient{
    RecipientCopy{"txtRecip"_L1, RecipientPart::Name},
    RecipientCopy{"txtTitle"_L1, RecipientPart::Title},
    RecipientCopy{"txtCompany"_L1, RecipientPart::Company},
    RecipientCopy{"txtAddress"_L1, RecipientPart::Address},
};

// The box labelled "Recipient Fax:" is exported under FaxRecipTel and the one labelled
// "Recipient Phone:" under FaxRecipFax: stored tags and Word templates rely on these keys.
constexpr std::array kFaxFields{
    Field{"SenderName"_L1, "txtSenderDetails"_L1, "Sender Name:"_L1, Text, 150, 0, Button::Sender, true},
    Field{"FaxPhone"_L1, "txtPhone"_L1, "Phone Number:"_L1, Text, 510, 0, Button::None, true},
    Field{"FaxFaxNo"_L1, "txtFax"_L1, "Fax Number:"_L1, Text, 870, 0, Button::None, true},
    Field{"FaxRecipient"_L1, "txtRecip"_L1, "Recipient:"_L1, Text, 1320, 0, Button::Recipient, true},
    Field{"FaxCompany"_L1, "txtCompany"_L1, "Company:"_L1, Text, 1680, 0, Button::None, true},
    Field{"FaxRecipTel"_L1, "txtRecipFax"_L1, "Recipient Fax:"_L1, Text, 2040, 0, Button::None, false},
    Field{"FaxRecipFax"_L1, "txtRecipTel"_L1, "Recipient Phone:"_L1, Text, 2400, 0, Button::None, true},
    Field{"FaxDated"_L1, "txtDated"_L1, "Fax Dated:"_L1, Text, 2880, 0, Button::Date, true},
    Field{"FaxReference"_L1, "txtReference"_L1, "Reference Info:"_L1, Lines, 3240, 555, Button::None, true},
    Field{"FaxRefNumber"_L1, "txtRefNumber"_L1, "Reference Number:"_L1, Text, 3870, 0, Button::None, false},
};
constexpr std::array kFaxCreation{"txtRefNumber"_L1,     "txtRecipTel"_L1, "txtRecipFax"_L1, "txtFax"_L1,
                                  "txtSenderDetails"_L1, "txtDated"_L1,    "txtRecip"_L1,    "txtPhone"_L1,
                                  "txtCompany"_L1,       "txtReference"_L1};
// Each rule lies in a gap between row groups. 1230 falls between the fax-number box, which ends at
// 870 + 285 = 1155, and the recipient row at 1320; 2790 falls between 2400 + 285 = 2685 and the
// date at 2880.
constexpr std::array kFaxRules{1230.0, 2790.0};
// Targets are named by objectName, so the contact's phone goes to the box labelled Recipient Phone
// and its fax to the one labelled Recipient Fax, whatever keys those boxes export.
constexpr std::array kFaxRecipient{
    RecipientCopy{"txtRecip"_L1, RecipientPart::Name},
    RecipientCopy{"txtCompany"_L1, RecipientPart::Company},
    RecipientCopy{"txtRecipTel"_L1, RecipientPart::Phone},
    RecipientCopy{"txtRecipFax"_L1, RecipientPart::Fax},
};

constexpr std::array kMemoFields{
    Field{"SenderName"_L1, "txtSenderDetails"_L1, "Sender Name:"_L1, Text, 150, 0, Button::Sender, true},
    Field{"MemoDated"_L1, "txtDated"_L1, "Memo Dated:"_L1, Text, 510, 0, Button::Date, true},
    Field{"MemoRecipient"_L1, "txtRecip"_L1, "Recipient:"_L1, Text, 870, 0, Button::Recipient, true},
    Field{"MemoCC"_L1, "txtCC"_L1, "CC:"_L1, Text, 1260, 0, Button::None, false},
    Field{"MemoReference"_L1, "txtReference"_L1, "Reference:"_L1, Lines, 1800, 885, Button::None, false},
    Field{"MemoRefNumber"_L1, "txtRefNum"_L1, "Reference Number:"_L1, Text, 2790, 0, Button::None, false},
    Field{"MemoDeliveryType"_L1, "cboDType"_L1, "Delivery Type:"_L1, List, 3360, 0, Button::None, false},
    Field{"MemoDeliveryMethod"_L1, "cboDMethod"_L1, "Delivery Method:"_L1, List, 3780, 0, Button::None, false},
};
constexpr std::array kMemoCreation{"txtRefNum"_L1, "txtSenderDetails"_L1, "txtDated"_L1, "txtRecip"_L1,
                                   "txtCC"_L1,     "txtReference"_L1,     "cboDType"_L1, "cboDMethod"_L1};
// 1680 separates the CC row (1260 to 1545) from the reference box at 1800, and 3210 separates the
// reference number (2790 to 3075) from the delivery type at 3360.
constexpr std::array kMemoRules{1680.0, 3210.0};
// The Memo's recipient button fills in the name alone.
constexpr std::array kMemoRecipient{RecipientCopy{"txtRecip"_L1, RecipientPart::Name}};

// No envelope field resets the buttons on hover, and the envelope has no date button.
constexpr std::array kEnvelopeFields{
    Field{"SenderName"_L1, "txtSenderDetails"_L1, "Sender Name:"_L1, Text, 180, 0, Button::Sender, false},
    Field{"EnvelopeRecipient"_L1, "txtRecip"_L1, "Recipient:"_L1, Text, 810, 0, Button::Recipient, false},
    Field{"EnvelopeTitle"_L1, "txtTitle"_L1, "Title:"_L1, Text, 1170, 0, Button::None, false},
    Field{"EnvelopeCompany"_L1, "txtCompany"_L1, "Company:"_L1, Text, 1530, 0, Button::None, false},
    Field{"EnvelopeAddress"_L1, "txtAddress"_L1, "Address:"_L1, Lines, 1890, 1125, Button::None, false},
    Field{"EnvelopeDeliveryType"_L1, "cboDType"_L1, "Delivery Type:"_L1, List, 3360, 0, Button::None, false},
    Field{"EnvelopeDeliveryMethod"_L1, "cboDMethod"_L1, "Delivery Method:"_L1, List, 3750, 0, Button::None, false},
};
constexpr std::array kEnvelopeCreation{"txtSenderDetails"_L1, "txtRecip"_L1, "txtAddress"_L1, "txtTitle"_L1,
                                       "txtCompany"_L1,       "cboDType"_L1, "cboDMethod"_L1};
// 630 lies between the sender row (180 to 465) and the recipient at 810, and 3180 between the
// 1125-twip address ending at 3015 and the delivery type at 3360.
constexpr std::array kEnvelopeRules{630.0, 3180.0};

constexpr std::array kNameFill{SenderCopy{"txtSenderDetails"_L1, "SenderName"_L1}};
// The Fax also copies the sender's phone and fax numbers into its own boxes; the other three
// designs copy only the name.
constexpr std::array kFaxFill{SenderCopy{"txtSenderDetails"_L1, "SenderName"_L1},
                              SenderCopy{"txtPhone"_L1, "SenderPhone"_L1}, SenderCopy{"txtFax"_L1, "SenderFax"_L1}};

// Items of every cboDType list, in list order; the methods below fill every other list.
constexpr std::array kDeliveryTypes{"Personal and Confidential"_L1, "Privileged and Confidential"_L1,
                                    "Without Prejudice"_L1};
constexpr std::array kDeliveryMethods{
    "Delivered to Registry Office Box"_L1,
    "Via Legal Alternative"_L1,
    "Via FedEx"_L1,
    "Via UPS"_L1,
    "Via Courier"_L1,
    "Via Facsimile"_L1,
    "Via Facsimile and First Class Mail"_L1,
    "Via Facsimile and Courier"_L1,
    "Via First Class Mail"_L1,
    "Via Registered Mail"_L1,
    "Via Email"_L1,
};

} // namespace

const Design &letter()
{
    // The last two flags are hasDateButton and then savesState; the Letter has no rules, so it
    // passes an empty span.
    static const Design design{"Letter"_L1, kLetterFields, kLetterCreation, {}, kNameFill, kLetterRecipient,
                               true,        true};
    return design;
}

const Design &fax()
{
    // savesState is false here, so the Fax writes nothing to the property bag.
    static const Design design{"Fax"_L1, kFaxFields, kFaxCreation, kFaxRules, kFaxFill, kFaxRecipient, true, false};
    return design;
}

const Design &memo()
{
    static const Design design{"Memo"_L1, kMemoFields,    kMemoCreation, kMemoRules,
                               kNameFill, kMemoRecipient, true,          true};
    return design;
}

const Design &envelope()
{
    static const Design design{
        "Envelope"_L1, kEnvelopeFields, kEnvelopeCreation, kEnvelopeRules, kNameFill, kLetterRecipient, false, true};
    return design;
}

std::span<const QLatin1StringView> deliveryTypes()
{
    // The spans view the constexpr arrays directly, with no copy.
    return kDeliveryTypes;
}

std::span<const QLatin1StringView> deliveryMethods()
{
    return kDeliveryMethods;
}

} // namespace OfficeDesign
