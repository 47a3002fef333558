// SPDX-License-Identifier: MIT
// tarnwick_sim_main.cpp - TarnwickSim: simulated adapters on a pseudo-terminal.
//
//   TarnwickSim [-v] [--adapter KEY=VALUE,...]... COMn -- COMMAND [ARGS...]
//   TarnwickSim [-v] [--adapter KEY=VALUE,...]... COMn
//   TarnwickSim plug N [COMn] | unplug [COMn] | list [COMn]
//   TarnwickSim --help | --version
//
// Exit status: in run mode the command's (128 + signal when a signal ended it, 125 when
// TarnwickSim could not set up (a standard stream that stays closed included), 126/127 when the
// command could not be started); otherwise 0, 1 for a failure (standard output that could not
// be written included), 2 for a bad command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim_control.h"
#include "sim_mapping.h"
#include "sim_options.h"
#include "sim_session.h"
#include "standard_streams.h"
#include "stream_writes.h"
#include "tarnwick_version.h"

namespace {

// Writes text to standard output and closes it: 0, or 1 when it could not be written (the
// reason on standard error).
int Answer(const std::string& text) {
  int error = tarnwick::WriteFlushed(stdout, text);
  const int closing = tarnwick::CloseStandardOutput();
  if (error == 0) error = closing;
  if (error == 0) return 0;
  std::fprintf(stderr, "TarnwickSim: standard output could not be written (%s)\n",
               std::strerror(error));
  return 1;
}

int Control(const tarnwick::SimCommandLine& line) {
  using Action = tarnwick::SimCommandLine::Action;
  std::string dir;
  std::string error;
  if (!tarnwick::SimRuntimeDir(&dir, &error)) {
    std::fprintf(stderr, "TarnwickSim: %s\n", error.c_str());
    return 1;
  }
  const std::string request = line.action == Action::kPlug
                                  ? "plug " + std::to_string(line.plugNumber)
                              : line.action == Action::kUnplug ? std::string("unplug")
                                                               : std::string("list");
  std::string answer;
  if (!tarnwick::SendControlRequest(dir, line.com, request, &answer, &error)) {
    std::fprintf(stderr, "TarnwickSim: %s\n", error.c_str());
    return 1;
  }
  return Answer(answer);
}

}  // namespace

int main(int argc, char** argv) {
  using Action = tarnwick::SimCommandLine::Action;
  // Before anything opens a file: a closed standard stream would be taken by the
  // pseudo-terminal or by the command's.
  if (!tarnwick::OpenClosedStandardStreams()) return 125;
  // A reader of the output that goes away makes a write fail instead of ending the program
  // (the command of run mode gets the signal's default action back).
  tarnwick::IgnoreBrokenPipes();
  const std::vector<std::string> args(argv + 1, argv + argc);
  tarnwick::SimCommandLine line;
  std::string error;
  if (!tarnwick::ParseSimCommandLine(args, &line, &error)) {
    std::fprintf(stderr, "TarnwickSim: %s\n%s", error.c_str(), tarnwick::kSimUsage);
    return 2;
  }
  switch (line.action) {
    case Action::kHelp: return Answer(std::string(tarnwick::kSimUsage) + tarnwick::kSimAdapterKeys);
    case Action::kVersion:
      return Answer("TarnwickSim Bluetooth-RS232 adapter simulator, version " TARNWICK_VERSION
                    "\n");
    case Action::kPlug:
    case Action::kUnplug:
    case Action::kList: return Control(line);
    case Action::kServe:
    case Action::kRun: break;
  }
  return tarnwick::RunSimSession(line);
}
