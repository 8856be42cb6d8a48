/*
 * KTControl holds a control's description as plain strings. KTControls adds controls in order
 * through an overload that builds the struct from thirteen texts and passes it, with an optional
 * key, to the inherited Add.
 */
#pragma once

#include "KeyedCollection.h"

#include <QString>

// One control description of a form file: thirteen texts kept exactly as given.
struct KTControl {
    QString KT_Binding;
    QString KT_Tab;
    QString KT_TabName;
    QString KT_TopPos;
    QString KT_LeftPos;
    QString KT_ControlHeight;
    QString KT_ControlWidth;
    QString KT_Backcolor;
    QString KT_Tag;
    QString KT_LoadScript;
    QString KT_ClickScript;
    QString KT_OutputProperty;
    QString KT_OutputMark;
};

// A form's controls in file order, keyed by output mark.
class KTControls : public KeyedCollection<KTControl> {
public:
    using KeyedCollection<KTControl>::Add;
    // The texts fill the struct in declaration order. An empty sKey leaves the control without a
    // key, and a key already used, compared without regard to case, gives DuplicateKey and adds
    // nothing.
    CollectionResult<KTControl> Add(const QString &binding, const QString &tab, const QString &tabName,
                                    const QString &topPos, const QString &leftPos, const QString &controlHeight,
                                    const QString &controlWidth, const QString &backcolor, const QString &tag,
                                    const QString &loadScript, const QString &clickScript,
                                    const QString &outputProperty, const QString &outputMark,
                                    const QString &sKey = QString())
    {
        // The key is sKey as passed; outputMark is stored only as a field.
        return Add(KTControl{binding, tab, tabName, topPos, leftPos, controlHeight, controlWidth, backcolor, tag,
                             loadScript, clickScript, outputProperty, outputMark},
                   sKey);
    }
};
