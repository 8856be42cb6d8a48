// bench_formload [megabytes [keep.ktf [runs]]]: makes a large form file (a few hundred controls, several
// MB of carried files) and times LoadFormFile against pugixml's own load_file of the same document
// as a plain XML file. The ratio of the two is printed last.
#include "Cipher.h"
#include "LoadFormFile.h"
#include "Windows1252.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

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

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "bench_formload: cannot write %s\n", qPrintable(path));
    return false;
}

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 15;
    QTemporaryDir dir;
    // A path to keep the generated form file at, for profiling the loader on its own.
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("bench.ktf"));
    const QByteArray text = makeFormText(megabytes);
    const QString plainPath = dir.filePath(QStringLiteral("bench.xml"));
    if (!writeFile(path, CipherString(text + "\r\n", kFormFileKey, CipherDirection::Encipher))
        || !writeFile(plainPath, windows1252::toUtf8(text)))
        return 1;
    const QByteArray plainName = QFile::encodeName(plainPath);
    // The loader's own parse options, so both sides parse the same way.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment;

    // The two alternate, so that both see the same machine; each is taken at its best.
    LoadedForm form;
    std::vector<double> loads, bares;
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer timer;
        timer.start();
        FormLoadResult loaded = LoadFormFile(path, QStringLiteral("/forms"));
        // Replacing the form of the round before counts, as pugixml's document goes in its time.
        form = std::move(loaded.value());
        const double load = milliseconds(timer);
        if (!loaded || form.FormControls.Count() != 400 || form.DependFiles.size() != 5) {
            std::fprintf(stderr, "bench_formload: the form did not load: %s\n",
                         loaded ? "not all of its records came" : qPrintable(loaded.message()));
            return 1;
        }
        timer.restart();
        {
            pugi::xml_document document;
            if (!document.load_file(plainName.constData(), options, pugi::encoding_utf8)) {
                std::fprintf(stderr, "bench_formload: pugixml cannot load %s\n", plainName.constData());
                return 1;
            }
        }
        const double bare = milliseconds(timer);
        // The first round warms the caches and the heap and is not counted.
        if (i > 0) {
            loads.push_back(load);
            bares.push_back(bare);
        }
    }
    const double load = *std::min_element(loads.begin(), loads.end());
    const double bare = *std::min_element(bares.begin(), bares.end());

    std::printf("form file: %.1f MB, %lld controls, %lld carried files, %lld templates; %d runs\n",
                double(text.size()) / (1024.0 * 1024.0), (long long)form.FormControls.Count(),
                (long long)form.DependFiles.size(), (long long)form.TemplateFiles.size(), runs);
    std::printf("                               best        median\n");
    std::printf("LoadFormFile:                  %8.2f ms %8.2f ms\n", load, median(loads));
    std::printf("pugixml load_file (plain XML): %8.2f ms %8.2f ms\n", bare, median(bares));
    std::printf("ratio (best):                  %8.2f\n", load / bare);
    return 0;
}
