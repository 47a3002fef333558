// SPDX-License-Identifier: MIT
#include "console_main.h"

#include "console_entry.h"
#include "console_output.h"
#include "console_signals.h"
#include "exit_status.h"
#include "standard_streams.h"

int ConsoleMain(int argc, char** argv) {
  // Before anything opens a file: a closed standard stream would be taken by the port.
  if (!tarnwick::OpenClosedStandardStreams()) return EXIT_STATUS_PORT_NOT_OPENED;
  // A reader that goes away makes a write fail instead of ending the program half way
  // through the adapter's commands.
  tarnwick::IgnoreBrokenPipes();
  const ConsoleRun run = RunConsole(argc, argv);
  if (run.signal != 0) EndBySignal(run.signal);
  return FinishConsoleOutput(run.status);
}
