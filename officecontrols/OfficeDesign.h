#pragma once

#include <QLatin1StringView>

#include <span>

// The fixed design of the four office document controls, as data: their fields in tag order with
// keys, labels and places, the order the fields are made in, the rules between groups of rows,
// and what the recipient button fills. The controls build their children from it and the tag
// logic reads it, so one table serves both.
namespace OfficeDesign {

enum class FieldKind { Text, MultiLineText, List };

// The image button beside a field.
enum class Button { None, Sender, Date, Recipient };

// A part of the contact the address book hands over.
enum class RecipientPart { Name, Title, Company, Address, Phone, Fax };

struct Field {
    QLatin1StringView key; // the field's Tag: the key of its record
    QLatin1StringView name; // objectName
    QLatin1StringView label;
    FieldKind kind;
    double top; // twips
    double height; // twips; 0 for the kind's own height
    Button button;
    bool hoverClearsButtons; // the pointer over it resets every button's look
};

struct RecipientCopy {
    QLatin1StringView field; // objectName
    RecipientPart part;
};

// A field filled from the sender's stored details when the control is made.
struct SenderCopy {
    QLatin1StringView field; // objectName
    QLatin1StringView value; // the sender store's value name
};

struct Design {
    QLatin1StringView className; // "Letter"
    std::span<const Field> fields; // tag order
    std::span<const QLatin1StringView> creationOrder; // field names; the order tags are applied in
    std::span<const double> rules; // tops of the horizontal rules, in twips
    std::span<const SenderCopy> initialFill;
    std::span<const RecipientCopy> recipient;
    // The date button; with it, the pointer over one of the three buttons resets the other two.
    bool hasDateButton;
    bool savesState; // KTPTag goes into the container's property bag
};

const Design &letter();
const Design &fax();
const Design &memo();
const Design &envelope();

// Common measures, in twips.
inline constexpr double ClientWidth = 5595;
inline constexpr double ClientHeight = 4305;
inline constexpr double LabelLeft = 90;
inline constexpr double LabelHeight = 195;
inline constexpr double FieldLeft = 1890;
inline constexpr double LineHeight = 285;
inline constexpr double FieldWidthBesideButton = 3075;
inline constexpr double TextWidth = 3585;
inline constexpr double ListWidth = 3615;
inline constexpr double ListHeight = 315;
inline constexpr double ButtonLeft = 5070;
inline constexpr double ButtonWidth = 375;
inline constexpr double ButtonHeight = 315;
inline constexpr double RuleLeft = 120;
inline constexpr double RuleRight = 5460;

// Items of the two lists, which start with nothing picked and no text.
std::span<const QLatin1StringView> deliveryTypes();
std::span<const QLatin1StringView> deliveryMethods();

} // namespace OfficeDesign
