#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// The text of one hive file, parsed so that it can be changed and written back without losing
// what a person typed: comments and lines that cannot be read are kept as they are.
//
// Shape of the file (UTF-8, one entry a line):
//   # comment                      ; also a comment
//   [Software\Tessaly\Reader]      a key path, taken literally between the outer brackets
//   "FormsPath"="/home/me/Forms/"  text: the bytes of the text followed by one NUL
//   "Raw"=bytes:"abc"              the bytes exactly, no NUL added; bytes:"" holds no data
// Quoted texts use the escapes \\ \" \n \r \t \0 and \xHH. The empty name "" is the key's
// default value.
class HiveDocument {
public:
    static HiveDocument parse(const QByteArray &fileBytes);
    // A new, empty hive with a header comment that tells a reader the format.
    static HiveDocument empty();
    QByteArray serialize() const;

    // The first value of that name under the key (names and keys compare without letter case).
    const QByteArray *find(const QString &key, const QString &name) const;
    // False when the key path cannot be written on one line (it holds a control character).
    bool set(const QString &key, const QString &name, const QByteArray &data);
    bool remove(const QString &key, const QString &name);
    QStringList valueNames(const QString &key) const;

private:
    struct Line {
        bool isValue = false;
        QByteArray raw; // the line as read, for comments and unreadable lines
        QString name;
        QByteArray data;
    };
    struct Section {
        QString key; // as first written
        QString folded;
        QList<Line> lines;
    };
    // The first section holds whatever comes before the first key line and has no header.
    QList<Section> m_sections{Section{}};
};

} // namespace platform
