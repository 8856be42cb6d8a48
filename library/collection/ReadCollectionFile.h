#pragma once

#include "Cipher.h"
#include "CollectionDocument.h"
#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The header of a collection file: what the library program shows and asks before it installs.
struct CollectionHead {
    QString Name;
    QString Description;
    QString License; // the publisher's licence text; empty when there is none
    QString Flags; // deciphered, not trimmed: fields separated by "|" (see CollectionFlags)
    QString notice; // what was cut to fit, for the install's outcome; empty when nothing was
};

// The longest publisher's licence a collection may carry: it is shown whole to be agreed to, so
// a longer one is refused rather than cut.
inline constexpr qsizetype kMaxCollectionLicenseLength = 1024 * 1024;

// The header read; a failure says what went wrong and where, and on a missing element its value
// holds what was read before it.
using CollectionRead = platform::Result<CollectionFileStatus, CollectionHead>;

// Reads a collection file's header: the first Name, Description, License and Flags below the
// first KT/Collection, in any order; all four must be there. Writes nothing. Flags are
// deciphered with `flagsKey` (collectionFlagsKey of the machine's settings).
//
// The name, the description and the flags' publisher and version go into every form entered:
// a description longer than kMaxLibraryFieldLength is cut (the notice says so), while a longer
// name or flags text, or a licence longer than kMaxCollectionLicenseLength, refuses the file.
CollectionRead ReadCollectionFile(const QString &path, const QByteArray &flagsKey = kCollectionFlagsKey);
// The same over the file's bytes.
CollectionRead ReadCollectionBytes(QByteArray fileBytes, const QByteArray &flagsKey = kCollectionFlagsKey);

// The fields of a deciphered Flags text that the library program uses. Missing fields read as
// empty text.
struct CollectionFlags {
    QStringList fields;

    static CollectionFlags parse(const QString &flags) { return {flags.split(u'|')}; }

    QString field(qsizetype index) const { return fields.value(index); }
    QString publisher() const { return field(0); }
    QString version() const { return field(2); }
    // Only a signed-on user may install the collection.
    bool accountRequired() const { return field(4) == u"True"; }
};
