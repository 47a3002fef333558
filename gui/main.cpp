// SPDX-License-Identifier: MIT
// Tarnwick: configures a Bluetooth-RS232 adapter from a dialog window.
#include "info_options.h"
#include "standard_streams.h"
#include "tarnwick_app.h"
#include "termination_signals.h"

int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard stream would be taken by the port.
  if (!tarnwick::OpenClosedStandardStreams()) return 1;
  // A message on a standard stream whose reader has gone fails instead of ending the program
  // in the middle of an operation.
  tarnwick::IgnoreBrokenPipes();
  int infoStatus = 0;
  if (AnswerInfoOption(argc, argv, &infoStatus)) return infoStatus;
  if (RefuseUnknownOption(argc, argv)) return 2;  // before Qt needs a display
  {
    CTarnwickApp app(argc, argv);
    app.InitInstance();
  }
  ReraiseIfReceived();
  return 0;
}
