// Tarnwick: configures a Bluetooth-RS232 adapter from a dialog window.
#include "info_options.h"
#include "tarnwick_app.h"
#include "termination_signals.h"

int main(int argc, char** argv) {
  if (AnswerInfoOption(argc, argv)) return 0;
  {
    CTarnwickApp app(argc, argv);
    app.InitInstance();
  }
  ReraiseIfReceived();
  return 0;
}
