#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A throw-away profile for a benchmark: the user hive (XDG_CONFIG_HOME), the data folder
// (XDG_DATA_HOME) and the machine hive point into a temporary folder for the rest of the run, so
// that what the programs write goes nowhere that matters.
class ThrowAwayProfile {
public:
    ThrowAwayProfile()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(filePath(QStringLiteral("data"))));
        qputenv("TESSALY_MACHINE_HIVE", QFile::encodeName(filePath(QStringLiteral("machine"))));
    }
    ThrowAwayProfile(const ThrowAwayProfile &) = delete;
    ThrowAwayProfile &operator=(const ThrowAwayProfile &) = delete;

    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
