// SPDX-License-Identifier: MIT
#include "console_entry.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "adapter_session.h"
#include "characteristics_memory.h"
#include "command_words.h"
#include "console_output.h"
#include "console_session.h"
#include "console_signals.h"
#include "decimal_text.h"
#include "device_map.h"
#include "exit_status.h"
#include "help_text.h"
#include "open_failure.h"
#include "option_parser.h"
#include "pairing_commands.h"
#include "port_list.h"
#include "port_naming.h"
#include "ports_report.h"
#include "program_command.h"
#include "seralto.h"
#include "single_adapter_commands.h"
#include "standard_output_divert.h"
#include "standard_streams.h"
#include "status_codes.h"
#include "status_document.h"
#include "stream_writes.h"
#include "tarnwick_version.h"
#include "trace.h"
#include "usage_text.h"

namespace {

using tarnwick::PortAddress;

constexpr int kQueueSize = 1024;
constexpr char kNotice[] = " Bluetooth-RS232 adapter configuration, version " TARNWICK_VERSION;

int PrintUsage() {
  ConsoleWrite(kUsageText);
  return EXIT_STATUS_USAGE;
}

// A COM word (its number read after "COM") or a device path.
bool ReadPortWord(const char* word, PortAddress* address) {
  switch (tarnwick::KindOfPortWord(word)) {
    case tarnwick::PortWordKind::kDevicePath:
      *address = PortAddress(std::string(word));
      return true;
    case tarnwick::PortWordKind::kCom: *address = PortAddress(DecimalValue(word + 3)); return true;
    case tarnwick::PortWordKind::kNone: break;
  }
  return false;
}

// What --ports prints: the text, or with json the JSON document.
std::string PortList(bool json) {
  const std::string folder = tarnwick::ComLinkFolder();
  tarnwick::PortListRoots roots;
  roots.comLinks = folder;
  const std::vector<tarnwick::ListedPort> ports = tarnwick::ListSerialPorts(roots);
  if (json) return PortsDocument(ports, folder);
  return tarnwick::ComPortsAreLinks() ? PortsReport(ports, folder) : ComPortsReport(ports);
}

// --ports --json, in either order and alone: the port list for a script.
bool PortListAsJson(int argc, char** argv) {
  if (argc != 3) return false;
  const std::string_view first = argv[1];
  const std::string_view second = argv[2];
  return (first == "--ports" && second == "--json") || (first == "--json" && second == "--ports");
}

// --help, --version, --ports: true when word is one of them (it has been answered).
bool RunLongOption(const char* word) {
  if (std::strcmp(word, "--help") == 0) {
    ConsoleWrite(kUsageText);
    // COM ports are links the user makes on Linux, the system's own names on Windows.
    const bool comLinks = tarnwick::ComPortsAreLinks();
    ConsoleWrite(comLinks ? kLinuxPortHelp : kWindowsPortHelp);
    ConsoleWrite(kCommonHelp);
    ConsoleWrite(comLinks ? kLinuxForgetHelp : kWindowsForgetHelp);
    ConsoleWrite(kCommonHelpAfterForget);
    ConsoleWrite(comLinks ? kLinuxSignalHelp : kWindowsSignalHelp);
  } else if (std::strcmp(word, "--version") == 0) {
    ConsoleWrite(std::string("TarnwickCL") + kNotice + "\n");
  } else if (std::strcmp(word, "--ports") == 0) {
    ConsoleWrite(PortList(false));
  } else {
    return false;
  }
  return true;
}

// Names the device a COM port stands for before the search starts, so that a wrong port shows
// at once: at debug level 5 and above, or when an operator watches standard error.
void NameDevice(const AdapterSession& session, const PortAddress& address) {
  if (address.IsPath()) return;
  if (session.link.debugLevel < 5 &&
      !tarnwick::StandardStreamIsTerminal(tarnwick::StandardStream::kError)) {
    return;
  }
  ConsoleTell(tarnwick::PortWord(address) + " is " +
              tarnwick::DescribeDevice(tarnwick::PortDevicePath(address)));
}

// Runs a command word on the open port.
void Dispatch(const char* command, const char* argument, const LongOptions& options,
              AdapterSession& session, const ConsoleSignalScope& signals, OperationResult* result,
              StatusDocument* report) {
  if (IsProgramCommand(command)) {
    RunProgramCommand(command, session, options.verify, signals, result, report);
  } else if (!RunSingleAdapterCommand(command, session, result)) {
    RunPairingCommand(command, argument, session, result);
  }
  if (report != nullptr) report->SetReadings(result->readings);
}

}  // namespace

std::string BannerName(const char* invokedAs) {
  std::string name = invokedAs == nullptr ? "" : invokedAs;
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '/' || (i > 0 && (c == '\\' || c == ':'))) start = i + 1;
  }
  name.erase(0, start);
  std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

namespace {

// The run from the banner to the exit status, its output through output; report, when given,
// learns the port and command and what the operation read.
int RunWords(int argc, char** argv, AdapterSession& session, const ConsoleSignalScope& signals,
             StatusDocument* report) {
  if (argc > 1 && IsStandAloneOption(argv[1])) {
    const std::string extra = ExtraStandAloneWord(argc, argv);
    if (!extra.empty()) {
      ConsoleTell(extra);
      return EXIT_STATUS_INVALID_OPTION;
    }
    RunLongOption(argv[1]);
    return EXIT_STATUS_SUCCESS;
  }

  const std::string banner = BannerName(argc > 0 ? argv[0] : nullptr) + kNotice + "\n\n";
  ConsoleWrite(banner);

  int next = 1;
  if (next >= argc) return PrintUsage();
  LongOptions longOptions;
  while (next < argc && argv[next][0] == '-') {
    std::string error;
    const int taken = ParseLongOption(argc, argv, next, &longOptions, &error);
    if (taken < 0) {
      ConsoleTell(error);
      return EXIT_STATUS_INVALID_OPTION;
    }
    if (taken == 0 && ParseOption(session, argv[next]) != LINK_OK) {
      return EXIT_STATUS_INVALID_OPTION;
    }
    next += taken > 0 ? taken : 1;
  }
  PortAddress address(0);
  if (next >= argc || !ReadPortWord(argv[next], &address)) return PrintUsage();
  ++next;
  if (report != nullptr) {
    const tarnwick::PortNames names = tarnwick::NamesOfPort(address);
    report->SetPort(names.word, names.path, names.device);
    if (next < argc) report->SetCommand(argv[next]);
  }
  // A word after the command that it does not take is refused before the port is opened.
  if (next < argc && (IsSingleAdapterCommand(argv[next]) || IsPairingCommand(argv[next]))) {
    const std::string extra = ExtraCommandWord(argv + next, argc - next);
    if (!extra.empty()) {
      ConsoleTell(extra);
      return EXIT_STATUS_INVALID_OPTION;
    }
  }
  // A settings file is read, and refused, before the port is opened.
  if (!PrepareProgram(longOptions, next < argc ? argv[next] : nullptr, session)) {
    return EXIT_STATUS_INVALID_OPTION;
  }

  // The search tries where the adapter on this device answered last time first.
  FileCharacteristicsMemory memory(tarnwick::StableDeviceName(address));
  memory.TellRefusal([](const std::string& reason) {
    ConsoleTell("the characteristics memory is skipped: " + reason);
  });
  if (longOptions.forget) memory.Forget();
  session.memory = &memory;

  const int port = PortOpenAddress(address, kQueueSize, kQueueSize);
  if (port < 0) {
    TraceLine(session, "Error Opening COM port", PortErrorCode(-port), 0);
    ConsoleTell(tarnwick::OpenFailureText(address, -port, kPortListHint));
    return EXIT_STATUS_PORT_NOT_OPENED;
  }

  OperationResult result;
  const char* command = next < argc ? argv[next] : nullptr;
  const char* argument = next + 1 < argc ? argv[next + 1] : nullptr;
  const bool known = IsSingleAdapterCommand(command) || IsPairingCommand(command);
  if (known && signals.Signal() == 0) {
    NameDevice(session, address);
    session.port = port;
    Dispatch(command, argument, longOptions, session, signals, &result, report);
  }
  PortClose(port);
  session.port = -1;
  if (signals.Signal() != 0) return EXIT_STATUS_SUCCESS;  // the caller ends by the signal
  if (command != nullptr && !known) return PrintUsage();

  const OperationStatus& status = result.status;
  const std::string where = tarnwick::DescribePort(address);
  if (status.outcome == Outcome::kDeviceGone) {
    ConsoleTell(DeviceGoneText(where));
  } else if (status.outcome == Outcome::kNoAdapter) {
    ConsoleTell("no adapter found on " + where +
                (status.detail.empty() ? "" : ": " + status.detail));
  }
  return OperationExitStatus(status);
}

// The run from the banner to the exit status, its output through output, with the signal that
// interrupted it; report, when given, learns the port and command and what the operation read.
ConsoleRun RunCommandLine(int argc, char** argv, FrontEnd& output, StatusDocument* report) {
  ConsoleRun run;
  {
    AdapterSession session(&output);
    const SessionForSignals publish(session);
    const ConsoleSignalScope signals;
    run.status = RunWords(argc, argv, session, signals, report);
  }
  // Read once the handlers are gone: a signal until then interrupted the run as well.
  run.signal = ConsoleInterruptSignal();
  return run;
}

}  // namespace

ConsoleRun RunConsole(int argc, char** argv) {
  ConsoleOutput output;
  tarnwick::ForgetLostStreams();
  if (PortListAsJson(argc, argv)) {
    ConsoleWrite(PortList(true));
    return {OutputLostStatus(EXIT_STATUS_SUCCESS), 0};
  }
  ConsoleRun run;
  if (!LeadingLongOptions(argc, argv).json) {
    run = RunCommandLine(argc, argv, output, nullptr);
  } else {
    // Everything a person reads goes to standard error; standard output gets the one object.
    StatusDocument report;
    bool diverted;
    {
      const tarnwick::StandardOutputDivert divert;
      diverted = divert.Active();
      run = RunCommandLine(argc, argv, output, &report);
    }
    using tarnwick::StandardStream;
    if (diverted) {
      // Meanwhile standard output was standard error: what failed there was standard error.
      const int lost = tarnwick::StreamLost(StandardStream::kError) != 0
                           ? tarnwick::StreamLost(StandardStream::kError)
                           : tarnwick::StreamLost(StandardStream::kOutput);
      tarnwick::ForgetLostStreams();
      tarnwick::NoteStreamLost(StandardStream::kError, lost);
    }
    if (tarnwick::StreamLost(StandardStream::kError) != 0) run.status = EXIT_STATUS_OUTPUT_LOST;
    if (run.signal == 0) ConsoleWrite(report.Document(run.status));
  }
  // Interrupted, the process ends by the signal whatever the status says.
  if (run.signal == 0) run.status = OutputLostStatus(run.status);
  return run;
}
