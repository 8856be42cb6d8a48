// Fills a template of n legacy text form fields and n plain bookmarks the way the action runner
// does, for two sizes, and prints the times and their ratio (10 means linear).
#include "OoxmlWordApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace platform;

namespace {

// Each paragraph i holds bookmark Field i around a legacy text form field, then " and ", then
// bookmark Mark i around "old". The ids 2i and 2i+1 keep every bookmark id unique, so i = 3 uses 6
// and 7.
QByteArray templateBytes(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i) {
        const QByteArray field = "Field" + QByteArray::number(i);
        const QByteArray mark = "Mark" + QByteArray::number(i);
        // The field's current result is the five spaces between its separate and end marks.
        body += "<w:p><w:bookmarkStart w:id=\"" + QByteArray::number(2 * i) + "\" w:name=\"" + field
            + "\"/><w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"" + field
            + "\"/><w:enabled/><w:textInput/></w:ffData></w:fldChar></w:r>"
              "<w:r><w:instrText xml:space=\"preserve\"> FORMTEXT </w:instrText></w:r>"
              "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>     </w:t></w:r>"
              "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:bookmarkEnd w:id=\""
            + QByteArray::number(2 * i) + "\"/><w:r><w:t xml:space=\"preserve\"> and </w:t></w:r>"
            + "<w:bookmarkStart w:id=\"" + QByteArray::number(2 * i + 1) + "\" w:name=\"" + mark
            + "\"/><w:r><w:t>old</w:t></w:r><w:bookmarkEnd w:id=\"" + QByteArray::number(2 * i + 1) + "\"/></w:p>";
    }
    // There are three parts: the content types, which declare the main part a template, the root
    // relationship to word/document.xml, and the document.
    OoxmlPackage package;
    package.set(
        QStringLiteral("[Content_Types].xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
        "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Override "
        "PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
        "wordprocessingml.template.main+xml\"/></Types>");
    package.set(QStringLiteral("_rels/.rels"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
                "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    package.set(QStringLiteral("word/document.xml"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                "wordprocessingml/2006/main\"><w:body>"
                    + body + "<w:sectPr/></w:body></w:document>");
    const auto bytes = package.write();
    // Without a template there is nothing to time, so a failed write stops the program.
    if (!bytes)
        qFatal("cannot build the template: %s", qPrintable(bytes.message()));
    return bytes.value();
}

// Milliseconds for one run: new document, every field filled, saved.
double fill(const QString &folder, int n)
{
    // The name carries n, so each run of a size rewrites the same template file.
    const QString path = folder + QStringLiteral("/Bench%1.dot").arg(n);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(templateBytes(n)) < 0)
        qFatal("cannot write the template");
    file.close();

    OoxmlWordApplication app(folder + QStringLiteral("/Documents"), [](const QUrl &) { return true; }, {});
    QElapsedTimer timer;
    // The timer starts only after the template is written and the application is made. Only making
    // the document, filling it and finishing are timed.
    timer.start();
    const auto made = app.newDocument(path);
    if (!made)
        qFatal("%s", qPrintable(made.message()));
    const auto &document = made.value();
    for (int i = 0; i < n; ++i) {
        // Both names of paragraph i are filled, so a run of n makes 2n fills.
        for (const QString &name : {QStringLiteral("Field%1").arg(i), QStringLiteral("Mark%1").arg(i)}) {
            const QString value = QStringLiteral("value of ") + name;
            // setFormFieldResult is tried first, and typeAtBookmark is used only when it returns
            // false. A name that bookmarkExists rejects is skipped.
            if (document->bookmarkExists(name) && !document->setFormFieldResult(name, value))
                document->typeAtBookmark(name, value);
        }
    }
    document->homeKey();
    if (const auto saved = document->finish(); !saved)
        qFatal("%s", qPrintable(saved.message()));
    // The elapsed time goes from nanoseconds to milliseconds: 12,500,000 ns is 12.5 ms.
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The time of this small run is thrown away, so first-run costs stay out of the measured
    // sizes.
    fill(dir.path(), 100); // warm up
    // The best of a few runs: the machine may be busy with other work.
    const auto best = [&](int n) {
        double fastest = fill(dir.path(), n);
        // Three runs in all, and the fastest is kept.
        for (int run = 1; run < 3; ++run)
            fastest = std::min(fastest, fill(dir.path(), n));
        return fastest;
    };
    const double small = best(1000);
    const double large = best(10000);
    std::printf("1,000 form fields + 1,000 bookmarks:   %8.1f ms\n", small);
    std::printf("10,000 form fields + 10,000 bookmarks: %8.1f ms\n", large);
    // The large size has ten times the fields, so 10.00 means the cost per field holds steady. For
    // example, 40 ms against 400 ms gives 10.00, and a ratio above 10 means each field costs more
    // in a larger document.
    std::printf("ratio: %.2f (10 is linear)\n", large / small);
    return 0;
}
