/*
 * Points XDG_CONFIG_HOME, XDG_DATA_HOME and TESSALY_MACHINE_HIVE at folders inside the profile's
 * temporary directory for the object's life. The constructor records each variable's old value and
 * whether it was set at all, and the destructor puts that back.
 */
#include "TempProfile.h"

#include <QDir>

namespace {
void restore(const char *name, bool had, const QByteArray &old)
{
    // A variable that was absent is unset again rather than set to an empty value, since
    // set-but-empty counts as set.
    if (had)
        qputenv(name, old);
    else
        qunsetenv(name);
}
} // namespace

TempProfile::TempProfile()
    : m_oldConfig(qgetenv("XDG_CONFIG_HOME")), m_oldData(qgetenv("XDG_DATA_HOME")),
      m_oldMachine(qgetenv("TESSALY_MACHINE_HIVE")), m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME")),
      m_hadMachine(qEnvironmentVariableIsSet("TESSALY_MACHINE_HIVE"))
{
    // The folders exist before the variables name them.
    QDir().mkpath(configHome());
    QDir().mkpath(dataHome());
    QDir().mkpath(machineHive());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    qputenv("TESSALY_MACHINE_HIVE", QFile::encodeName(machineHive()));
}

TempProfile::~TempProfile()
{
    restore("XDG_CONFIG_HOME", m_hadConfig, m_oldConfig);
    restore("XDG_DATA_HOME", m_hadData, m_oldData);
    restore("TESSALY_MACHINE_HIVE", m_hadMachine, m_oldMachine);
}
