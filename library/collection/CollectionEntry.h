#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <optional>

// One carried file of a collection: the entry's FileName and what it names in the forms folder.
struct CollectionEntryName {
    QString fileName; // the FileName text as the collection gives it
    QString name; // the file in the forms folder: every "(NO)" removed when the text begins with one
    bool keepExisting = false; // "(NO)": an existing file of that name is kept
    QString refusal; // why the entry cannot be installed; empty when it can

    // A form file: the name ends in "KTF" in any letter case, with or without a dot.
    bool isForm() const { return name.right(3).toUpper() == u"KTF"; }
};

// The name of a Files entry. Only one plain file name is accepted: nothing that could reach
// outside the forms folder (a folder separator, "..", a control character), not empty, and no
// longer than a file name may be.
CollectionEntryName readCollectionEntryName(pugi::xml_node entry);
// The bytes of a Files entry's FileData (base64 or hex as it declares), or why it has none.
platform::Result<platform::Outcome, QByteArray> readCollectionEntryData(pugi::xml_node entry);
