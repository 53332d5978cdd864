/*
 * Holds one replaceable ending: Termina runs the installed handler and, if there is none or it
 * returns, flushes and calls _exit.
 */
#include "platform/ProgramEnd.h"

#include <cstdio>
#include <unistd.h>

namespace ProgramEnd {

namespace {
Handler g_handler;
}

Handler setHandler(Handler handler)
{
  Handler previous = std::move(g_handler);
  g_handler = std::move(handler);
  return previous;
}

void Termina(int exitCode)
{
  if (g_handler)
    g_handler(exitCode);
  std::fflush(nullptr);
  ::_exit(exitCode);
}

}  // namespace ProgramEnd
