/*
 * Builds each of the root's services from the ones made before it, then gathers references to them
 * all into the one CorvaneServices that every control receives.
 */
#include "CorvaneXRoot.h"

#include "ControlFolder.h"
#include "ReaderSettings.h"

#include <QCoreApplication>

// Members are built in their declaration order, so the registry exists before the settings read
// through it, and the settings exist before the prompts and the script host's command. m_services
// binds references to every earlier member, so it must stay declared last.
CorvaneXRoot::CorvaneXRoot()
    : m_settings(m_registry), m_prompts(m_settings), m_controls(m_registry),
      m_scriptHost(scriptHostCommand(m_settings)),
      m_shell(QCoreApplication::applicationDirPath()), m_services{.registry = m_registry,
                                                                  .settings = m_settings,
                                                                  .prompts = m_prompts,
                                                                  .controls = m_controls,
                                                                  .scriptHost = m_scriptHost,
                                                                  .shell = m_shell,
                                                                  .modules = m_modules,
                                                                  .folder = readercontrol::controlFolder()}
{
}
