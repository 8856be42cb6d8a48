#pragma once

#include "Registry.h"
#include "Succeeded.h"

#include <QHash>
#include <QStringList>

// An in-memory registry for tests that need no files: same case rules as the real one, and a
// switch that makes every write fail.
class MemoryRegistry : public platform::Registry {
public:
    bool failWrites = false;
    QString writeError; // what a failed write says

    std::optional<platform::RegistryValue> read(platform::Hive hive, const QString &key,
                                                const QString &name) const override
    {
        auto keyIt = m_keys.constFind(fold(hive, key));
        if (keyIt == m_keys.constEnd())
            return std::nullopt;
        for (const auto &value : keyIt->values) {
            if (value.name.toCaseFolded() == name.toCaseFolded())
                return platform::RegistryValue{value.data};
        }
        return std::nullopt;
    }

    platform::Result<> write(platform::Hive hive, const QString &key, const QString &name,
                             const QByteArray &data) override
    {
        if (failWrites)
            return platform::Result<>::failure(writeError);
        auto &entry = m_keys[fold(hive, key)];
        for (auto &value : entry.values) {
            if (value.name.toCaseFolded() == name.toCaseFolded()) {
                value.data = data;
                return platform::Result<>::success();
            }
        }
        entry.values.push_back({name, data});
        return platform::Result<>::success();
    }

    bool remove(platform::Hive hive, const QString &key, const QString &name) override
    {
        auto keyIt = m_keys.find(fold(hive, key));
        if (keyIt == m_keys.end())
            return false;
        for (qsizetype i = 0; i < keyIt->values.size(); ++i) {
            if (keyIt->values[i].name.toCaseFolded() == name.toCaseFolded()) {
                keyIt->values.removeAt(i);
                return true;
            }
        }
        return false;
    }

    QStringList valueNames(platform::Hive hive, const QString &key) const override
    {
        QStringList names;
        for (const auto &value : m_keys.value(fold(hive, key)).values)
            names << value.name;
        return names;
    }

    // Stores text the way the programs do: with its terminating NUL. A set-up that cannot store
    // it (writes switched off) fails the test.
    void setText(platform::Hive hive, const QString &key, const QString &name, const QString &text)
    {
        EXPECT_TRUE(succeeded(write(hive, key, name, text.toUtf8() + '\0'))) << "setting up " << name.toStdString();
    }

private:
    struct Value {
        QString name;
        QByteArray data;
    };
    struct Key {
        QList<Value> values;
    };
    static QString fold(platform::Hive hive, const QString &key)
    {
        return QString::number(int(hive)) + u':' + key.toCaseFolded();
    }
    QHash<QString, Key> m_keys;
};
