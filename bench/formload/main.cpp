// bench_formload [megabytes [keep.ktf]]: makes a large form file (a few hundred controls, several MB of
// carried files) and times LoadFormFile against a bare parse of the same deciphered XML.
#include "Cipher.h"
#include "LoadFormFile.h"
#include "Windows1252.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = char(seed >> 24);
    }
    return bytes;
}

// Base64 in lines of 76, as form writers emit it.
QByteArray base64Lines(const QByteArray &bytes)
{
    const QByteArray flat = bytes.toBase64();
    QByteArray out;
    out.reserve(flat.size() + flat.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < flat.size(); i += 76)
        out += "\r\n" + flat.mid(i, 76);
    return out + "\r\n";
}

// Windows-1252 form text of about `megabytes` MB.
QByteArray makeFormText(int megabytes)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\r\n<KT xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"><Form>\r\n"
                     "<Name>Bench Invoice</Name><Publisher>Tessaly Samples</Publisher>"
                     "<DateCreated>2024-03-01</DateCreated><Signature>x</Signature><History>Customer</History>\r\n";
    xml += "<Logo dt:dt=\"bin.base64\">" + base64Lines(randomBytes(4096, 1)) + "</Logo>\r\n<GUI><Depends>\r\n";
    const qsizetype carried = qsizetype(megabytes) * 1024 * 1024 * 3 / 4 * 9 / 10; // base64 grows by 4/3
    const int files = 5;
    for (int i = 0; i < files; ++i) {
        xml += "<Depend><DependName>lib" + QByteArray::number(i) + ".so</DependName><DependData dt:dt=\"bin.base64\">"
            + base64Lines(randomBytes(carried / files, quint32(i + 2))) + "</DependData></Depend>\r\n";
    }
    xml += "</Depends><Controls>\r\n";
    for (int i = 0; i < 400; ++i) {
        const QByteArray n = QByteArray::number(i);
        xml += "<Control><Binding>" + QByteArray(i % 5 ? "VB.TextBox" : "Glintel.GlintCtl") + "</Binding><Tab>"
            + QByteArray::number(i % 6 + 1) + "</Tab><TabName>Seite \xE9t\xE9 " + QByteArray::number(i % 6 + 1)
            + "</TabName><TopPos>" + QByteArray::number(360 + i * 10)
            + "</TopPos><LeftPos>240</LeftPos>"
              "<ControlHeight>315</ControlHeight><ControlWidth>2415</ControlWidth><Backcolor>&amp;H80000005&amp;"
              "</Backcolor><Tag></Tag><LoadScript></LoadScript><ClickScript>If Len(\"Form.Field"
            + n + "\") = 0 Then MsgBox \"Missing\"\r\nForm.NextTab</ClickScript><OutputProperty>Caption " + n
            + " \x80</OutputProperty><OutputMark>Field" + n + "</OutputMark></Control>\r\n";
    }
    xml += "</Controls></GUI><Actions>\r\n";
    for (int i = 0; i < 10; ++i) {
        const QByteArray n = QByteArray::number(i);
        xml += "<Action><ActionName>Letter" + n
            + "</ActionName><ActionType>Word</ActionType><ActionHidden>False"
              "</ActionHidden><ActionReference dt:dt=\"bin.base64\">"
            + base64Lines(randomBytes(64 * 1024, quint32(100 + i)))
            + "</ActionReference><ActionData></ActionData><ActionBeforeScript></ActionBeforeScript>"
              "<ActionAfterScript></ActionAfterScript></Action>\r\n";
    }
    xml += "</Actions></Form></KT>";
    return xml;
}

template <typename F>
double bestMilliseconds(int runs, F f)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int runs = 7;
    QTemporaryDir dir;
    // A path to keep the generated form file at, for profiling the loader on its own.
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("bench.ktf"));
    const QByteArray text = makeFormText(megabytes);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(CipherString(text + "\r\n", kFormFileKey, CipherDirection::Encipher)) < 0) {
            std::fprintf(stderr, "bench_formload: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QByteArray utf8 = windows1252::toUtf8(text);

    LoadedForm form;
    int result = -1;
    const double load = bestMilliseconds(runs, [&] { result = LoadFormFile(path, QStringLiteral("/forms"), form); });
    if (result != 0 || form.FormControls.Count() != 400 || form.DependFiles.size() != 5) {
        std::fprintf(stderr, "bench_formload: the form did not load (result %d)\n", result);
        return 1;
    }

    // Bare parses of the same document: from the deciphered UTF-8 text already in memory, parsed
    // in place (making that copy is not timed), and from a plain XML file, as pugixml loads one.
    const QString plainPath = dir.filePath(QStringLiteral("bench.xml"));
    {
        QFile plain(plainPath);
        if (!plain.open(QIODevice::WriteOnly) || plain.write(utf8) < 0) {
            std::fprintf(stderr, "bench_formload: cannot write %s\n", qPrintable(plainPath));
            return 1;
        }
    }
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    double parse = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QByteArray copy(utf8.constData(), utf8.size());
        QElapsedTimer timer;
        timer.start();
        pugi::xml_document document;
        const auto parsed
            = document.load_buffer_inplace(copy.data(), size_t(copy.size()), options, pugi::encoding_utf8);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (!parsed) {
            std::fprintf(stderr, "bench_formload: bare parse failed: %s\n", parsed.description());
            return 1;
        }
        parse = std::min(parse, ms);
    }
    const QByteArray plainName = QFile::encodeName(plainPath);
    const double loadFile = bestMilliseconds(runs, [&] {
        pugi::xml_document document;
        document.load_file(plainName.constData(), options, pugi::encoding_utf8);
    });

    std::printf("form file: %.1f MB, %lld controls, %lld carried files, %lld templates (best of %d runs)\n",
                double(text.size()) / (1024.0 * 1024.0), (long long)form.FormControls.Count(),
                (long long)form.DependFiles.size(), (long long)form.TemplateFiles.size(), runs);
    std::printf("LoadFormFile:                  %8.2f ms\n", load);
    std::printf("pugixml parse in memory:       %8.2f ms   ratio %.2f\n", parse, load / parse);
    std::printf("pugixml load_file (plain XML): %8.2f ms   ratio %.2f\n", loadFile, load / loadFile);
    return 0;
}
