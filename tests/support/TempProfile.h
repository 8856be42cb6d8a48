#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throw-away user profile for one test: XDG_CONFIG_HOME (the user hive), XDG_DATA_HOME and
// TESSALY_MACHINE_HIVE point into a temporary folder while the object lives, and are put back
// afterwards.
class TempProfile {
public:
    TempProfile();
    ~TempProfile();
    TempProfile(const TempProfile &) = delete;
    TempProfile &operator=(const TempProfile &) = delete;

    QString root() const { return m_dir.path(); }
    QString configHome() const { return m_dir.path() + QStringLiteral("/config"); }
    QString dataHome() const { return m_dir.path() + QStringLiteral("/data"); }
    QString machineHive() const { return m_dir.path() + QStringLiteral("/machine"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfig, m_oldData, m_oldMachine;
    bool m_hadConfig, m_hadData, m_hadMachine;
};
