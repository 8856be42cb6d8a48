#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

// One <object> element of a page: the attributes the host reads (as written, entities decoded)
// and its <param> elements in page order.
struct PageObject {
    QString classId;
    QString id;
    QString width;
    QString height;
    QList<std::pair<QString, QString>> params; // name, value
};

// Finds the <object> elements of an HTML page and the <param name= value=> elements inside each.
// HTML is not XML, so this is a tolerant scanner rather than a parser: tag and attribute names in
// any letter case, values quoted either way or not at all, a missing end tag closes at the end of
// the page, and comments and the text of <script> and <style> are skipped. A nested <object>
// starts an object of its own, which takes the <param>s up to its end tag. The first of two
// attributes of one name counts, as in a browser.
QList<PageObject> readPageObjects(QStringView html);

// Text with its character references decoded: &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric
// ones (&#65; &#x41;). A number that names no character becomes U+FFFD; an unknown name stays.
QString decodeEntities(QStringView text);

// The class id an object's classid attribute names ("clsid:" and the id, in any letter case), in
// braces as the registry records it; the empty text for anything else.
QString classIdOf(const QString &classidAttribute);

// A width or height attribute in pixels ("430" or "430px"); 0 for none, a share ("50%") or
// anything else.
int pixelLength(const QString &attribute);
