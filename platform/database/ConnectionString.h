#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace platform {

// The key=value pairs of a connection string in ADO's form: pairs separated by ';', keys
// compared without regard to letter case, a value either bare (spaces around it dropped), in
// single or double quotes (a doubled quote stands for one) or in braces (a doubled '}' stands
// for one); a ';' inside quotes or braces belongs to the value. Empty pairs are skipped and a
// later pair wins over an earlier one of the same key.
class ConnectionString {
public:
    // Nothing when the text cannot be read (an unterminated quote or brace, a pair without '=',
    // an empty key, text after a closing quote).
    static std::optional<ConnectionString> parse(const QString &text);

    bool contains(const QString &key) const;
    // The value of the key, empty when it is absent.
    QString value(const QString &key) const;
    // Keys as written and values as read, in the order of the text (duplicates kept).
    const QList<QPair<QString, QString>> &pairs() const { return m_pairs; }

private:
    QList<QPair<QString, QString>> m_pairs;
};

} // namespace platform
