// TarnwickCL: configures a Bluetooth-RS232 adapter from the command line.
#include "console_entry.h"
#include "console_signals.h"

int main(int argc, char** argv) {
  const int status = RunConsole(argc, argv);
  if (ConsoleInterrupted()) EndBySignal(ConsoleInterruptSignal());
  return status;
}
