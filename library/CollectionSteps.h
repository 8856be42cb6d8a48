#pragma once

#include <QString>

#include <optional>

namespace Stackwell {

class frmLibrary;

// The head of a collection file, read before anything of it is installed.
struct CollectionHead {
    QString flags; // the deciphered flags: fields separated by "|" (0 publisher, 2 version, 4 "True": needs an account)
    QString Name;
    QString Description;
    QString License; // the licence text itself; blank when there is none
};

// The steps of a collection install that the start-up calls in turn: reading the file, the
// publisher's licence, the sign-on and the install itself.
class CollectionSteps {
public:
    virtual ~CollectionSteps() = default;

    // Nothing when the file cannot be read; the reader has told the user why.
    virtual std::optional<CollectionHead> ReadCollectionFile(const QString &path) = 0;
    // The licence window frmLicense: true when the user accepted the licence.
    virtual bool acceptLicense(const QString &license) = 0;
    // The sign-on window for a collection that needs an account. With both the e-mail and the
    // password given, the attempt runs without the user. A success is recorded on the window.
    virtual void signOn(frmLibrary &window, const QString &collectionName, const QString &email,
                        const QString &password)
        = 0;
    virtual void InstallCollection(const QString &Name, const QString &Publisher, const QString &Version,
                                   const QString &Description, const QString &Path)
        = 0;
};

} // namespace Stackwell
