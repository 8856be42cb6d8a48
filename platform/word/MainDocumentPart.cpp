/*
 * Loads a WordprocessingML main part into a pugixml tree, finds the prefix the root binds to the
 * main namespace, edits bookmarks and legacy text form fields in place, and writes the tree back
 * as UTF-8. load must succeed first, because it fills m_prefix and the qualified names in m_n that
 * every other method compares against. Public look-ups call ensureIndex, which rebuilds the
 * name-keyed bookmark and field tables in one document-order walk whenever m_indexStale is set.
 * Both edits end in replaceRange. It inserts a new run after the range's start, strips everything
 * up to its end while keeping range markers, and merges paragraphs when the range spans several.
 */
#include "MainDocumentPart.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// Both the transitional and strict URIs of the main namespace are accepted; load takes the prefix
// of whichever one the root declares first.
const char MainNamespace[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char StrictNamespace[] = "http://purl.oclc.org/ooxml/wordprocessingml/main";

// Bookmark and field names are matched by case-folded key, so "Name" and "NAME" reach the same
// entry, and the first one indexed wins.
QString nameKey(const QString &name)
{
    return name.toCaseFolded();
}

// This overload is for attribute values read from the tree as UTF-8 bytes.
QString nameKey(const char *utf8)
{
    return QString::fromUtf8(utf8).toCaseFolded();
}

// The node after `node` in document order, staying below `root`.
pugi::xml_node nextInOrder(pugi::xml_node node, pugi::xml_node root)
{
    // Children come first. With none, the walk climbs until some node below `root` has a next
    // sibling. For the last descendant of `root` the climb reaches `root` and yields a null node,
    // which ends callers' loops.
    if (node.first_child())
        return node.first_child();
    for (; node && node != root; node = node.parent()) {
        if (node.next_sibling())
            return node.next_sibling();
    }
    return {};
}

// The node before `node` in document order (a previous sibling's last descendant, or the parent).
pugi::xml_node previousInOrder(pugi::xml_node node)
{
    pugi::xml_node previous = node.previous_sibling();
    if (!previous)
        return node.parent();
    while (previous.last_child())
        previous = previous.last_child();
    return previous;
}

// Lets pugixml's save stream its output into a QByteArray; `out` is borrowed and must outlive the
// writer.
struct ByteWriter : pugi::xml_writer {
    QByteArray *out;
    explicit ByteWriter(QByteArray *o) : out(o) { }
    void write(const void *data, size_t size) override
    {
        out->append(static_cast<const char *>(data), qsizetype(size));
    }
};

} // namespace

Result<> MainDocumentPart::load(const QByteArray &xml)
{
    // parse_full keeps the declaration, doctype, comments and processing instructions, and
    // parse_ws_pcdata keeps whitespace-only text such as a w:t holding one space, so both survive
    // a round trip; encoding_auto picks the encoding from the BOM or declaration.
    const pugi::xml_parse_result parsed = m_doc.load_buffer(
        xml.constData(), size_t(xml.size()), pugi::parse_full | pugi::parse_ws_pcdata, pugi::encoding_auto);
    // The message carries pugixml's description and the byte offset where parsing stopped.
    if (!parsed) {
        return Result<>::failure(QStringLiteral("its main part is not well-formed XML (%1 at byte %2)")
                                     .arg(QString::fromUtf8(parsed.description()))
                                     .arg(parsed.offset));
    }
    // The text is written back as UTF-8 whatever it was read as.
    for (pugi::xml_node node = m_doc.first_child(); node; node = node.next_sibling()) {
        // Only top-level declarations are touched, and one without an encoding attribute is left
        // without one.
        if (node.type() == pugi::node_declaration) {
            if (pugi::xml_attribute encoding = node.attribute("encoding"))
                encoding.set_value("UTF-8");
        }
    }
    const pugi::xml_node root = m_doc.document_element();
    bool bound = false;
    // The first root attribute whose value is a main namespace URI decides: `xmlns` leaves the
    // prefix empty, `xmlns:w` gives "w:". An attribute with that value under any other name is
    // skipped and the search goes on.
    for (const pugi::xml_attribute attribute : root.attributes()) {
        const std::string_view value = attribute.value();
        if (value != MainNamespace && value != StrictNamespace)
            continue;
        const std::string_view name = attribute.name();
        if (name == "xmlns") {
            m_prefix.clear();
            bound = true;
        } else if (name.substr(0, 6) == "xmlns:") {
            m_prefix = std::string(name.substr(6)) + ':';
            bound = true;
        }
        if (bound)
            break;
    }
    // The root must be `document` in that prefix: a root `w:document` with `xmlns:w` bound passes,
    // while a root `w:document` whose only binding is the default namespace fails.
    if (!bound || m_prefix + "document" != root.name())
        return Result<>::failure(QStringLiteral("its main part is not a Word document body"));
    // Qualified names are built once, so later checks are plain string comparisons with node
    // names; attributes such as fldCharType and val carry the prefix too, while `xml:space` keeps
    // the reserved xml prefix.
    const auto q = [this](const char *local) { return m_prefix + local; };
    m_n = {q("p"),           q("r"),         q("rPr"),           q("pPr"),         q("t"),
           q("br"),          q("tab"),       q("bookmarkStart"), q("bookmarkEnd"), q("fldChar"),
           q("fldCharType"), q("ffData"),    q("name"),          q("val"),         q("id"),
           q("textInput"),   q("maxLength"), "xml:space"};
    // A new tree invalidates any earlier index; the next look-up rebuilds it.
    m_indexStale = true;
    return Result<>::success();
}

QByteArray MainDocumentPart::save() const
{
    QByteArray out;
    ByteWriter writer(&out);
    // format_raw adds no indentation, so text and spacing between runs are written exactly as
    // held, and the output is UTF-8 to match the declaration load rewrote.
    m_doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return out;
}

bool MainDocumentPart::is(pugi::xml_node node, const std::string &qualified) const
{
    // Compares the whole qualified name, so a node counts only when it uses exactly the prefix in
    // m_prefix.
    return node.type() == pugi::node_element && qualified == node.name();
}

// Start and end elements of bookmarks, comment ranges and permission ranges in the main prefix;
// the removal helpers keep these so ranges that cross an edit keep both ends.
bool MainDocumentPart::isMarker(pugi::xml_node node) const
{
    if (node.type() != pugi::node_element)
        return false;
    const std::string_view name = node.name();
    if (name.substr(0, m_prefix.size()) != m_prefix)
        return false;
    const std::string_view local = name.substr(m_prefix.size());
    return local == "bookmarkStart" || local == "bookmarkEnd" || local == "commentRangeStart"
        || local == "commentRangeEnd" || local == "permStart" || local == "permEnd";
}

// Any main-prefix element whose local name ends in "Pr" and is longer than two characters, such as
// rPr, pPr or sectPr; a bare "Pr" does not count.
bool MainDocumentPart::isProperties(pugi::xml_node node) const
{
    if (node.type() != pugi::node_element)
        return false;
    const std::string_view name = node.name();
    return name.size() > m_prefix.size() + 2 && name.substr(0, m_prefix.size()) == m_prefix
        && name.substr(name.size() - 2) == "Pr";
}

void MainDocumentPart::ensureIndex()
{
    // Returns at once when nothing has changed since the last build, so every public call can
    // start with it.
    if (!m_indexStale)
        return;
    m_bookmarks.clear();
    m_fields.clear();

    // The begin run, separator run and ffData of a field whose end has not been reached yet.
    struct OpenField {
        pugi::xml_node begin, separate, ffData;
    };
    std::vector<OpenField> open; // complex fields nest
    QHash<QByteArray, QString> openBookmarks; // w:id -> name key
    const pugi::xml_node root = m_doc.document_element();
    // Counts elements in document order; typeAtBookmark compares the start and end counts to
    // refuse a bookmark whose end precedes its start.
    int order = 0;
    for (pugi::xml_node node = root; node; node = nextInOrder(node, root)) {
        if (node.type() != pugi::node_element)
            continue;
        ++order;
        const char *name = node.name();
        // Only the first start with a given name key is indexed. Nameless and duplicate starts are
        // skipped before their id enters openBookmarks, so their ends are ignored too.
        if (m_n.bookmarkStart == name) {
            const QString key = nameKey(node.attribute(m_n.name.c_str()).value());
            if (key.isEmpty() || m_bookmarks.contains(key))
                continue;
            m_bookmarks.insert(key, {node, {}, order, 0});
            // Ends are paired by w:id, not by nesting; a later start with the same id replaces the
            // mapping.
            openBookmarks.insert(QByteArray(node.attribute(m_n.id.c_str()).value()), key);
        } else if (m_n.bookmarkEnd == name) {
            const auto it = openBookmarks.constFind(QByteArray(node.attribute(m_n.id.c_str()).value()));
            // An end with no open start of its id is ignored; so is a second end for one id, whose
            // mapping was erased by the first.
            if (it == openBookmarks.cend())
                continue;
            Bookmark &bookmark = m_bookmarks[*it];
            bookmark.end = node;
            bookmark.endOrder = order;
            openBookmarks.erase(it);
        } else if (m_n.fldChar == name) {
            const std::string_view type = node.attribute(m_n.fldCharType.c_str()).value();
            // A begin opens a field and takes its ffData from inside the fldChar. A separate or
            // end applies to the innermost open field, and one with nothing open is ignored. Runs,
            // the fldChar parents, are stored, not the fldChar elements.
            if (type == "begin") {
                open.push_back({node.parent(), {}, node.child(m_n.ffData.c_str())});
            } else if (type == "separate" && !open.empty()) {
                open.back().separate = node.parent();
            } else if (type == "end" && !open.empty()) {
                // Inner fields close first, so each end pops its own begin. Only fields whose
                // ffData holds textInput are indexed, keyed by ffData's name val; nameless ones
                // and later duplicates are dropped.
                const OpenField field = open.back();
                open.pop_back();
                if (!field.ffData || !field.ffData.child(m_n.textInput.c_str()))
                    continue;
                const QString key = nameKey(field.ffData.child(m_n.name.c_str()).attribute(m_n.val.c_str()).value());
                if (!key.isEmpty() && !m_fields.contains(key))
                    m_fields.insert(key, {field.begin, field.separate, node.parent(), field.ffData});
            }
        }
    }
    // Cleared only after a full walk; removeKeepingMarkers sets it again when an edit removes
    // fldChar or ffData.
    m_indexStale = false;
}

bool MainDocumentPart::hasBookmark(const QString &name)
{
    ensureIndex();
    return m_bookmarks.contains(nameKey(name));
}

bool MainDocumentPart::setFormFieldResult(const QString &name, const QString &value)
{
    ensureIndex();
    const auto it = m_fields.find(nameKey(name));
    // Unknown names fail, as do values over MaxResultLength, counted in QString UTF-16 units.
    if (it == m_fields.end() || value.size() > MaxResultLength)
        return false;
    const pugi::xml_node input = it->ffData.child(m_n.textInput.c_str());
    // A missing or zero maxLength means no field-specific limit; maxLength 10 refuses an
    // 11-character value.
    const int maxLength = input.child(m_n.maxLength.c_str()).attribute(m_n.val.c_str()).as_int(0);
    if (maxLength > 0 && value.size() > maxLength)
        return false;

    if (!it->separate) {
        // A field saved without a result gets its separator, as Word adds one when it sets a result.
        pugi::xml_node run = it->end.parent().insert_child_before(m_n.r.c_str(), it->end);
        // The new separator run sits just before the end run and copies the begin run's rPr, so
        // the result looks like the field's code.
        if (const pugi::xml_node properties = it->begin.child(m_n.rPr.c_str()))
            run.append_copy(properties);
        run.append_child(m_n.fldChar.c_str()).append_attribute(m_n.fldCharType.c_str()).set_value("separate");
        // The hash entry itself is updated, so a later fill of the same field finds the separator
        // without reindexing.
        it->separate = run;
    }
    const FormField field = *it;
    const pugi::xml_node firstResult = firstRunBetween(field.separate, field.end);
    // The new result takes the formatting of the old result's first run, or of the separator run
    // when the result was empty.
    const pugi::xml_node properties = (firstResult ? firstResult : field.separate).child(m_n.rPr.c_str());
    // Only what lies strictly between the separator and end runs is replaced, so both fldChar runs
    // stay and the field keeps its shape.
    return replaceRange(field.separate, field.end, value, properties);
}

bool MainDocumentPart::typeAtBookmark(const QString &name, const QString &text)
{
    ensureIndex();
    const auto it = m_bookmarks.constFind(nameKey(name));
    // Unknown names, bookmarks whose end was never found and ones ending before they start in
    // document order are refused.
    if (it == m_bookmarks.cend() || !it->end || it->endOrder < it->startOrder)
        return false;
    const Bookmark bookmark = *it;
    // This may move the start and end markers outward; pugixml handles still name the moved nodes,
    // so the copied bookmark sees the new places.
    coverWholeFields(bookmark.start, bookmark.end);
    // Typed text takes the formatting of what it replaces, or of the text just before it.
    const pugi::xml_node firstRun = firstRunBetween(bookmark.start, bookmark.end);
    const pugi::xml_node properties
        = firstRun ? firstRun.child(m_n.rPr.c_str()) : previousRunProperties(bookmark.start);
    return replaceRange(bookmark.start, bookmark.end, text, properties);
}

void MainDocumentPart::coverWholeFields(pugi::xml_node start, pugi::xml_node end)
{
    // Replacing part of a field would leave its begin without its end (or the reverse), and the
    // field would swallow the rest of the document; like a selection in Word, the range grows to
    // take in every field it touches.
    const pugi::xml_node root = m_doc.document_element();
    const auto fieldCharType = [this](pugi::xml_node node) -> std::string_view {
        return is(node, m_n.fldChar) ? node.attribute(m_n.fldCharType.c_str()).value() : std::string_view();
    };
    // The first pass scans inside the range. For a range holding an end, then a begin, then a
    // separate, unopened becomes 1 and open becomes 1.
    int open = 0; // begins inside whose end lies after the range
    int unopened = 0; // ends inside whose begin lies before the range
    for (pugi::xml_node node = nextInOrder(start, root); node && node != end; node = nextInOrder(node, root)) {
        const std::string_view type = fieldCharType(node);
        if (type == "begin")
            ++open;
        else if (type == "end" && open > 0)
            --open;
        else if (type == "end")
            ++unopened;
    }
    // Walking backwards, each end raises the count that begins must pay off, so whole fields
    // before the start are skipped. The begin that brings unopened to zero is the outermost
    // unmatched one, and the start marker moves in front of its run.
    for (pugi::xml_node node = previousInOrder(start); node && unopened > 0 && node != root;
         node = previousInOrder(node)) {
        const std::string_view type = fieldCharType(node);
        if (type == "end")
            ++unopened;
        else if (type == "begin" && --unopened == 0)
            node.parent().parent().insert_move_before(start, node.parent());
    }
    // This mirrors the backward walk after the end: nested fields are passed over, and the end
    // marker moves past the run whose end closes the last open begin.
    for (pugi::xml_node node = nextInOrder(end, root); node && open > 0; node = nextInOrder(node, root)) {
        const std::string_view type = fieldCharType(node);
        if (type == "begin")
            ++open;
        else if (type == "end" && --open == 0)
            node.parent().parent().insert_move_after(end, node.parent());
    }
}

pugi::xml_node MainDocumentPart::firstRunBetween(pugi::xml_node from, pugi::xml_node to) const
{
    const pugi::xml_node root = m_doc.document_element();
    // Skip the inside of `from` itself: it may be a run.
    pugi::xml_node node = from;
    // Climbs to the nearest of `from` and its ancestors that has a next sibling and starts there.
    // Neither `from` nor anything inside it is returned, and the result is null if nothing follows
    // below the root.
    for (; node && node != root && !node.next_sibling(); node = node.parent()) { }
    node = node && node != root ? node.next_sibling() : pugi::xml_node();
    for (; node && node != to; node = nextInOrder(node, root)) {
        if (is(node, m_n.r))
            return node;
    }
    return {};
}

pugi::xml_node MainDocumentPart::previousRunProperties(pugi::xml_node node) const
{
    // Only siblings of `node` are searched; text nodes, markers and property elements are passed
    // over, while any other element, such as a hyperlink, ends the search with a null result.
    for (pugi::xml_node n = node.previous_sibling(); n; n = n.previous_sibling()) {
        if (is(n, m_n.r))
            return n.child(m_n.rPr.c_str());
        if (n.type() == pugi::node_element && !isMarker(n) && !isProperties(n))
            break;
    }
    return {};
}

pugi::xml_node MainDocumentPart::paragraphOf(pugi::xml_node node) const
{
    // Starts at the parent, so a paragraph passed in is not its own paragraph; null when the node
    // lies outside every paragraph, for example directly in the body.
    for (pugi::xml_node n = node.parent(); n; n = n.parent()) {
        if (is(n, m_n.p))
            return n;
    }
    return {};
}

bool MainDocumentPart::normalizeToParagraphs(pugi::xml_node &from, pugi::xml_node &to)
{
    // A bookmark may start or end between paragraphs; move such a marker into the paragraph it
    // borders, which leaves the range's text as it was.
    const bool fromOutside = !paragraphOf(from);
    const bool toOutside = !paragraphOf(to);
    if (!fromOutside && !toOutside)
        return true;
    const auto nextContent = [this](pugi::xml_node n) {
        for (n = n.next_sibling(); n; n = n.next_sibling()) {
            if (n.type() == pugi::node_element && !isMarker(n))
                return n;
        }
        return pugi::xml_node();
    };
    const auto previousContent = [this](pugi::xml_node n) {
        for (n = n.previous_sibling(); n; n = n.previous_sibling()) {
            if (n.type() == pugi::node_element && !isMarker(n))
                return n;
        }
        return pugi::xml_node();
    };
    const auto moveToStart = [this](pugi::xml_node paragraph, pugi::xml_node marker) {
        if (const pugi::xml_node properties = paragraph.child(m_n.pPr.c_str()))
            paragraph.insert_move_after(marker, properties);
        else
            paragraph.prepend_move(marker);
    };
    // Both markers lie outside paragraphs, with only markers between them, so the bookmark spans
    // no text. Both go to the start of the next paragraph; `to` is moved first so that `from` ends
    // up before it. With no next content both lookups are null and the edit fails.
    if (fromOutside && toOutside && from.parent() == to.parent() && nextContent(from) == nextContent(to)) {
        const pugi::xml_node paragraph = nextContent(to);
        if (!is(paragraph, m_n.p))
            return false;
        moveToStart(paragraph, to);
        moveToStart(paragraph, from);
        return true;
    }
    if (fromOutside) {
        // A start outside moves to the beginning of the next content sibling, after its pPr; an
        // end outside moves to the end of the previous one. A neighbour that is not a paragraph,
        // such as a table, makes the edit fail.
        const pugi::xml_node paragraph = nextContent(from);
        if (!is(paragraph, m_n.p))
            return false;
        moveToStart(paragraph, from);
    }
    if (toOutside) {
        pugi::xml_node paragraph = previousContent(to);
        if (!is(paragraph, m_n.p))
            return false;
        paragraph.append_move(to);
    }
    return true;
}

bool MainDocumentPart::replaceRange(pugi::xml_node from, pugi::xml_node to, const QString &text,
                                    pugi::xml_node runProperties)
{
    // `from` and `to` are passed by reference and may now lie inside paragraphs.
    if (!normalizeToParagraphs(from, to))
        return false;
    // Both ends need a paragraph, and the two must be the same paragraph or siblings under one
    // parent.
    pugi::xml_node first = paragraphOf(from);
    const pugi::xml_node last = paragraphOf(to);
    // Ranges across table cells or text boxes are not edited.
    if (!first || !last || (first != last && first.parent() != last.parent()))
        return false;

    // The new run follows `from` directly, so the typed text lands inside a bookmark and after a
    // field's separator; removal starts after this run.
    pugi::xml_node run = from.parent().insert_child_after(m_n.r.c_str(), from);
    if (runProperties)
        run.append_copy(runProperties);
    appendText(run, text);

    // Within one paragraph, removeBetween deletes everything between the new run and `to` in
    // document order, keeping markers.
    if (first == last) {
        removeBetween(run, to);
        return true;
    }
    // Across paragraphs, the rest of the first paragraph after the new run, the start of the last
    // before `to`, and every block between them are removed, with markers kept in place.
    for (pugi::xml_node n = run; n != first; n = n.parent())
        removeFollowing(n);
    for (pugi::xml_node n = to; n != last; n = n.parent())
        removePreceding(n);
    for (pugi::xml_node n = first.next_sibling(), next; n && n != last; n = next) {
        next = n.next_sibling();
        removeKeepingMarkers(n);
    }
    // The two paragraphs become one, keeping the first one's properties.
    for (pugi::xml_node n = last.first_child(), next; n; n = next) {
        next = n.next_sibling();
        if (!is(n, m_n.pPr))
            first.append_move(n);
    }
    // The last paragraph is left holding only its pPr and is removed.
    last.parent().remove_child(last);
    return true;
}

void MainDocumentPart::removeBetween(pugi::xml_node from, pugi::xml_node to)
{
    // `to`'s ancestor chain is climbed until a parent lies on `from`'s chain, which gives the
    // lowest common ancestor; fromChild and toChild are its children holding each end. It stops
    // early when there is no common ancestor or `to` lies inside `from`.
    std::vector<pugi::xml_node> fromPath;
    for (pugi::xml_node n = from; n; n = n.parent())
        fromPath.push_back(n);
    pugi::xml_node toChild = to;
    auto common = fromPath.end();
    for (; toChild; toChild = toChild.parent()) {
        common = std::find(fromPath.begin(), fromPath.end(), toChild.parent());
        if (common != fromPath.end())
            break;
    }
    if (common == fromPath.end() || common == fromPath.begin())
        return;
    const pugi::xml_node fromChild = *(common - 1);
    // The tail after each node on `from`'s chain up to fromChild goes, then the head before `to`'s
    // chain up to toChild, then the siblings strictly between fromChild and toChild.
    for (auto it = fromPath.begin(); it != common - 1; ++it)
        removeFollowing(*it);
    for (pugi::xml_node n = to; n != toChild; n = n.parent())
        removePreceding(n);
    for (pugi::xml_node n = fromChild.next_sibling(), next; n && n != toChild; n = next) {
        next = n.next_sibling();
        removeKeepingMarkers(n);
    }
}

void MainDocumentPart::removeFollowing(pugi::xml_node node)
{
    // Removes every later sibling, not just up to a bound; callers apply it along a chain of
    // ancestors to clear a container's tail.
    for (pugi::xml_node n = node.next_sibling(), next; n; n = next) {
        next = n.next_sibling();
        removeKeepingMarkers(n);
    }
}

void MainDocumentPart::removePreceding(pugi::xml_node node)
{
    for (pugi::xml_node n = node.previous_sibling(), previous; n; n = previous) {
        previous = n.previous_sibling();
        removeKeepingMarkers(n);
    }
}

void MainDocumentPart::removeKeepingMarkers(pugi::xml_node node)
{
    // Markers and property elements passed in directly are kept whole.
    if (isMarker(node) || isProperties(node))
        return;
    // Other bookmarks and ranges that start or end inside survive at the place of what is removed.
    std::vector<pugi::xml_node> markers;
    // Nested markers are collected in document order and later moved out in front of `node`,
    // keeping their order. Finding fldChar or ffData marks the index stale, so the next look-up
    // does not use removed nodes.
    for (pugi::xml_node n = node.first_child(); n; n = nextInOrder(n, node)) {
        if (isMarker(n))
            markers.push_back(n);
        else if (is(n, m_n.fldChar) || is(n, m_n.ffData))
            m_indexStale = true;
    }
    for (const pugi::xml_node marker : markers)
        node.parent().insert_move_before(marker, node);
    node.parent().remove_child(node);
}

void MainDocumentPart::appendText(pugi::xml_node run, const QString &text) const
{
    QString chunk;
    // Each chunk becomes a w:t with xml:space="preserve", so leading and trailing spaces are kept.
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        pugi::xml_node t = run.append_child(m_n.t.c_str());
        t.append_attribute(m_n.space.c_str()).set_value("preserve");
        t.append_child(pugi::node_pcdata).set_value(chunk.toUtf8().constData());
        chunk.clear();
    };
    // For example "a\r\nb\tc" yields t "a", br, t "b", tab, t "c".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue; // CR LF is one line break
        if (c == u'\n' || c == u'\r') {
            flush();
            run.append_child(m_n.br.c_str());
        } else if (c == u'\t') {
            flush();
            run.append_child(m_n.tab.c_str());
        } else if (c >= 0x20 && c != 0xFFFE && c != 0xFFFF) {
            chunk.append(QChar(c)); // other control characters cannot be stored in XML
        }
    }
    flush();
}

} // namespace platform
