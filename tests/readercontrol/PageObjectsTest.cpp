/*
 * Checks the page reader that pulls object tags and their params out of HTML text, and the two
 * helpers the host uses to turn a classid into a braced class id and a width or height into
 * pixels. Each reader case runs readPageObjects on one string and compares one flattened line per
 * object, so both the order of the objects and the order of their params are checked.
 */
#include "PageObjects.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Params = QList<std::pair<QString, QString>>;

// An object as "classid|id|width|height" and its params as "name=value" pieces, for comparing.
QStringList flatten(const QList<PageObject> &objects)
{
    QStringList out;
    for (const PageObject &o : objects) {
        // A missing attribute joins as an empty field: an object with only a classid and a width
        // of 5 flattens to "clsid:ABC||5|".
        QString line = QStringList{o.classId, o.id, o.width, o.height}.join(u'|');
        // Params follow in the reader's order, each after a space, and a param with no value shows
        // as "A=".
        for (const auto &[name, value] : o.params)
            line += u' ' + name + u'=' + value;
        out << line;
    }
    return out;
}

TEST(PageObjects, ReadsObjectsAndTheirParamsTolerantly)
{
    // Each case pairs a label for the trace, the HTML and the expected flattened lines; an empty
    // list means no object was found at all.
    const struct {
        const char *what;
        QString html;
        QStringList objects;
    } cases[] = {
        {"plain",
         u"<object classid=\"clsid:ABC\" id=r width=430 height='370'><param name=\"KTF\" value=\"a.ktf\"></object>"_s,
         {u"clsid:ABC|r|430|370 KTF=a.ktf"_s}},
        {"any letter case and spacing",
         u"<OBJECT\n CLASSID = 'clsid:ABC'\tWidth=5 ><PARAM Name=KTF VALUE=x.ktf /></Object>"_s,
         {u"clsid:ABC||5| KTF=x.ktf"_s}},
        {"entities in values",
         u"<object classid=\"a&amp;b\"><param name=\"K&#84;F\" value=\"&lt;&#x41;&gt;&quot;&apos;&nbsp;\"></object>"_s,
         {u"a&b||| KTF=<A>\"'\u00A0"_s}},
        {"an unknown or broken entity stays",
         u"<object classid=\"&copy; &#; &#xZ; &\"></object>"_s,
         {u"&copy; &#; &#xZ; &|||"_s}},
        {"a number that names no character",
         u"<object classid=\"&#0;&#xD800;&#1114112;&#99999999999;\"></object>"_s,
         {u"\uFFFD\uFFFD\uFFFD\uFFFD|||"_s}},
        {"first of two attributes counts", u"<object id=a id=b classid=x classid=y></object>"_s, {u"x|a||"_s}},
        {"a param without a name is skipped, one without a value is empty",
         u"<object><param value=1><param name=A></object>"_s,
         {u"||| A="_s}},
        {"params outside an object go nowhere", u"<param name=A value=1><object></object><param name=B>"_s, {u"|||"_s}},
        {"a missing end tag closes at the end", u"<object classid=x><param name=A value=1"_s, {u"x||| A=1"_s}},
        {"nested objects take their own params",
         u"<object id=outer><param name=A value=1><object id=inner><param name=B value=2></object>"
         "<param name=C value=3></object>"_s,
         {u"|outer|| A=1 C=3"_s, u"|inner|| B=2"_s}},
        {"comments, scripts and styles hide tags",
         u"<!-- <object id=c></object> --><script>var s = '<object id=s>';</script><style>"
         "<object id=y></style><object id=real></object>"_s,
         {u"|real||"_s}},
        {"an end tag that is no object's leaves the object open",
         u"<object id=a><div></div><param name=A value=1></object>"_s,
         {u"|a|| A=1"_s}},
        {"a '>' inside a quoted value is part of it", u"<object classid=\"a>b\" id=c></object>"_s, {u"a>b|c||"_s}},
        {"an unterminated quote runs to the end",
         u"<object classid=\"abc><param name=A>"_s,
         {u"abc><param name=A>|||"_s}},
        {"text that only looks like tags", u"a < b <3 </ > <!doctype html><?xml?>"_s, {}},
        {"a self-closed object has no params", u"<object id=a /><param name=A value=1>"_s, {u"|a||"_s}},
        {"a name touching the tag", u"<object/id=a>"_s, {u"|a||"_s}},
    };
    for (const auto &c : cases) {
        // Every case shares the one EXPECT below, so the trace names the case that failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(flatten(readPageObjects(c.html)), c.objects);
    }
}

TEST(PageObjects, ClassIdsAndLengthsAsTheHostReadsThem)
{
    // classIdOf takes the clsid prefix in any letter case, with or without braces and with spaces
    // around it, and gives the id in one pair of braces: " CLSID:{abc} " gives "{abc}".
    EXPECT_EQ(classIdOf(u"clsid:E4BCF66F-B184-497B-A7E6-EDFBD0F1C5EF"_s), u"{E4BCF66F-B184-497B-A7E6-EDFBD0F1C5EF}"_s);
    EXPECT_EQ(classIdOf(u" CLSID:{abc} "_s), u"{abc}"_s);
    // No prefix, an empty id, another scheme, two brace groups and an empty text all give an empty
    // class id.
    for (const QString &none : {u"E4BCF66F"_s, u"clsid:"_s, u"java:x"_s, u"clsid:{a}{b}"_s, QString()})
        EXPECT_EQ(classIdOf(none), QString()) << none.toStdString();

    // pixelLength reads a whole number with an optional px suffix and spaces around it; a
    // percentage, a negative or zero value, a word, a value as large as 99999 and an empty text
    // all give 0.
    const struct {
        QString text;
        int pixels;
    } lengths[] = {{u"430"_s, 430}, {u" 370px "_s, 370}, {u"50%"_s, 0},   {u"-5"_s, 0},
                   {u"0"_s, 0},     {u"wide"_s, 0},      {u"99999"_s, 0}, {QString(), 0}};
    for (const auto &l : lengths)
        EXPECT_EQ(pixelLength(l.text), l.pixels) << l.text.toStdString();
}

} // namespace
