// SPDX-License-Identifier: MIT
#include "info_options.h"

#include <cstdio>
#include <cstring>

#include "stream_writes.h"
#include "tarnwick_version.h"

namespace {

constexpr char kVersionText[] =
    "Tarnwick Bluetooth-RS232 adapter configuration, version " TARNWICK_VERSION "\n";

constexpr char kHelpText[] =
    "Usage: Tarnwick [Qt-options]\n"
    "Configures a Bluetooth-to-RS232 wireless serial adapter in a dialog window.\n"
    "\n"
    "  --help      this text\n"
    "  --version   the version line\n"
    "\n"
    "The standard options of Qt applications, such as -platform NAME and -style NAME, are\n"
    "taken too. The console program TarnwickCL does the same from the command line;\n"
    "see Tarnwick(1) and TarnwickCL(1).\n";

}  // namespace

bool AnswerInfoOption(int argc, char** argv, int* exitStatus) {
  const char* text = nullptr;
  for (int i = 1; i < argc && text == nullptr; ++i) {
    if (argv[i] == nullptr) continue;
    if (std::strcmp(argv[i], "--help") == 0) text = kHelpText;
    if (std::strcmp(argv[i], "--version") == 0) text = kVersionText;
  }
  if (text == nullptr) return false;
  int error = tarnwick::WriteFlushed(stdout, text);
  const int closing = tarnwick::CloseStandardOutput();
  if (error == 0) error = closing;
  *exitStatus = 0;
  if (error != 0) {
    std::fprintf(stderr, "Tarnwick: standard output could not be written (%s)\n",
                 std::strerror(error));
    *exitStatus = 1;
  }
  return true;
}
