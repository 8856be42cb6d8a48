#pragma once

#include <QString>
#include <QtGlobal>

class QObject;

// The object-safety questions a page host asks a control before it lets a page script the control
// or hand it the page's parameters: the control's answers, and the host's asking. Interfaces are
// named by their identities in braces; a null text stands for no interface at all.
namespace ObjectSafety {

// Option bits.
inline constexpr quint32 SafeForUntrustedCaller = 1; // may be scripted
inline constexpr quint32 SafeForUntrustedData = 2; // may be initialised from a page's data
inline constexpr quint32 SupportedOptions = SafeForUntrustedCaller | SafeForUntrustedData;

// Result codes, as the platform's own.
inline constexpr qint32 Ok = 0;
inline constexpr qint32 NoInterface = qint32(0x80004002);
inline constexpr qint32 Fail = qint32(0x80004005);

inline constexpr auto IID_IDispatch = "{00020400-0000-0000-C000-000000000046}";
inline constexpr auto IID_IPersistStorage = "{0000010A-0000-0000-C000-000000000046}";
inline constexpr auto IID_IPersistStream = "{00000109-0000-0000-C000-000000000046}";
inline constexpr auto IID_IPersistPropertyBag = "{37D84F60-42CB-11CE-8135-00AA004BB851}";

// What a control's library says of itself on one thread.
struct Flags {
    bool safeForScripting = false;
    bool safeForInitialising = false;
};

// The answer to "which options do you support and which hold for this interface": supported is
// always set; enabled only for the scripting and persistence interfaces. NoInterface for others.
qint32 GetInterfaceSafetyOptions(const Flags &flags, const QString &riid, quint32 &supported, quint32 &enabled);
// Confirms or refuses one requested state, storing nothing: scripting through IDispatch, or
// initialising through a persistence interface, when it is exactly the state asked and the flag holds.
qint32 SetInterfaceSafetyOptions(const Flags &flags, const QString &riid, quint32 optionsSetMask,
                                 quint32 enabledOptions);

// The host's question, late-bound: whether the control answers that it may be initialised from a
// page's data through its property bag. A control without the answers is not.
bool answersSafeForInitialising(QObject *control);

} // namespace ObjectSafety
