/*
 * Ends the process through a replaceable action; by default it flushes all C streams, then exits
 * without running atexit handlers.
 */
#include "ProgramExit.h"

#include <cstdio>
#include <cstdlib>

ProgramExit::ProgramExit()
    : m_action([](int code) {
          std::fflush(nullptr);
          std::_Exit(code);
      })
{
}

ProgramExit::ProgramExit(Action action) : m_action(std::move(action)) { }

void ProgramExit::now(int code) const
{
    m_action(code);
}
