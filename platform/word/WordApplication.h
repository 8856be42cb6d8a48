#pragma once

#include "Result.h"

#include <QString>

#include <memory>

namespace platform {

// One new document made from a template: the subset of Word automation that the action runner
// uses. Names of bookmarks and form fields compare without regard to letter case, as in Word.
// Messages say what failed and in which file; they never quote a field value.
class WordDocument {
public:
    virtual ~WordDocument() = default;

    // Bookmarks.Exists(name).
    virtual bool bookmarkExists(const QString &name) const = 0;
    // FormFields(name).Result = value for a legacy text form field. False when there is no text
    // form field of that name or the value is longer than the field allows (its own maximum
    // length, and never more than 255 characters); the document is then unchanged.
    virtual bool setFormFieldResult(const QString &name, const QString &value) = 0;
    // Bookmarks(name).Select, then Selection.TypeText(text): the bookmark's content is replaced
    // by the text and the bookmark stays around it. False when there is no such bookmark or its
    // place cannot be edited. Line feeds become line breaks.
    virtual bool typeAtBookmark(const QString &name, const QString &text) = 0;
    // Selection.HomeKey(wdStory): puts the insertion point at the start. A saved file keeps no
    // insertion point, so this only keeps the runner's sequence of calls.
    virtual void homeKey() = 0;
    // Leaves the document to the user: saves it under a new name that no file has yet and opens
    // it. The value is the saved file's path, as soon as the file is saved: a document that was
    // saved but could not be opened fails with its path.
    virtual Result<Outcome, QString> finish() = 0;
};

// Documents.Add(Template:=path): the factory the action runner is handed.
class WordApplication {
public:
    virtual ~WordApplication() = default;

    // A new document from the template file, or a failure, with no document, saying why.
    virtual Result<Outcome, std::unique_ptr<WordDocument>> newDocument(const QString &templatePath) = 0;
};

} // namespace platform
