// SPDX-License-Identifier: MIT
// sim_session.cpp - TarnwickSim's poll loop: pty, control socket, signals, child command.
#include "sim_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "posix/system_calls_posix.h"
#include "pty_server.h"
#include "signal_router.h"
#include "sim_control.h"
#include "sim_mapping.h"
#include "sim_world.h"
#include "stream_writes.h"

namespace tarnwick {
namespace {

constexpr int kOwnFailure = 125;  // run mode: TarnwickSim itself could not set up

std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f && c != '\\') {
      out.push_back(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    }
  }
  return out;
}

class Session {
 public:
  explicit Session(const SimCommandLine& commandLine)
      : line_(commandLine), run_(commandLine.action == SimCommandLine::Action::kRun) {}

  int Run();

 private:
  std::string Handle(const std::string& request);
  std::string Listing();
  void Say(const std::string& text);  // serve mode: stdout; run mode: silent
  void TakeCommandLogs();
  int StartChild(const std::string& configDir);
  bool ReapChild();

  // Removes the runtime folder when it is empty at the end (after the control socket).
  struct RuntimeDirCleanup {
    std::string dir;
    ~RuntimeDirCleanup() {
      if (!dir.empty()) rmdir(dir.c_str());
    }
  };

  const SimCommandLine& line_;
  const bool run_;
  SimWorld world_;
  PtyServer pty_;
  RuntimeDirCleanup runtimeCleanup_;
  ControlServer control_;
  pid_t child_ = -1;
  int childStatus_ = 0;
};

std::string Session::Listing() {
  std::string text;
  for (std::size_t i = 0; i < world_.AdapterCount(); ++i) {
    text += "  " + DescribeAdapter(world_.Adapter(i)) + "\n";
  }
  if (world_.Plugged() == nullptr) text += "  (no adapter plugged in)\n";
  return text;
}

std::string Session::Handle(const std::string& request) {
  if (request == "list") return "ok\n" + Listing();
  if (request == "unplug") {
    world_.Unplug();
    Say("TarnwickSim: adapter pulled out; the port is silent\n");
    return "ok\nno adapter plugged in\n";
  }
  if (request.rfind("plug ", 0) == 0) {
    const long n = std::strtol(request.c_str() + 5, nullptr, 10);
    if (n < 1 || static_cast<std::size_t>(n) > world_.AdapterCount()) {
      return "error\nthere is no adapter " + request.substr(5) + " (adapters 1 to " +
             std::to_string(world_.AdapterCount()) + ")\n";
    }
    world_.Plug(static_cast<std::size_t>(n - 1));
    const std::string text =
        "adapter " + std::to_string(n) +
        " plugged in: " + DescribeAdapter(world_.Adapter(static_cast<std::size_t>(n - 1))) + "\n";
    Say("TarnwickSim: " + text);
    return "ok\n" + text;
  }
  return "error\nunknown request \"" + Printable(request) + "\" (plug N, unplug, list)\n";
}

void Session::Say(const std::string& text) {
  if (run_) return;
  // A reader that went away does not stop the serving; the end says so.
  WriteFlushed(stdout, text);
}

// Writes the command lines the adapters received since the last call (with -v) and forgets
// them: a session serves for as long as the user likes, so what it keeps must not grow with
// the traffic.
void Session::TakeCommandLogs() {
  for (std::size_t i = 0; i < world_.AdapterCount(); ++i) {
    SimAdapter& adapter = world_.Adapter(i);
    if (line_.verbose) {
      for (const SimCommandRecord& record : adapter.CommandLog()) {
        static const char kParity[] = {'N', 'O', 'E'};
        std::fprintf(
            stderr, "TarnwickSim: adapter %zu received \"%s\"%s at %d %d%c%d\n", i + 1,
            Printable(record.text).c_str(), record.garbled ? " (garbled)" : "", record.line.baud,
            record.line.dataBits,
            kParity[record.line.parity >= 0 && record.line.parity <= 2 ? record.line.parity : 0],
            record.line.stopBits);
      }
    }
    adapter.ClearLog();
  }
}

int Session::StartChild(const std::string& configDir) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<char*> argv;
  for (const std::string& word : line_.command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // The command ends with TarnwickSim, even when TarnwickSim is killed with SIGKILL: then
    // nothing serves its port any more. SIGTERM lets it restore its terminal first.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(kOwnFailure);
    signal(SIGPIPE, SIG_DFL);  // an ignored signal would stay ignored across exec
    setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
    execvp(argv[0], argv.data());
    const int error = errno;
    std::fprintf(stderr, "TarnwickSim: cannot run %s: %s\n", argv[0], std::strerror(error));
    _exit(error == ENOENT ? 127 : 126);
  }
  child_ = pid;
  return 0;
}

bool Session::ReapChild() {
  if (child_ < 0) return true;
  int status = 0;
  const pid_t got = RetryOnInterrupt([&] { return waitpid(child_, &status, WNOHANG); });
  if (got == 0) return false;
  if (got == child_) {
    childStatus_ = WIFEXITED(status)     ? WEXITSTATUS(status)
                   : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                         : 1;
  } else {
    childStatus_ = kOwnFailure;
  }
  child_ = -1;
  return true;
}

int Session::Run() {
  const int failure = run_ ? kOwnFailure : 1;
  std::string error;
  for (const SimAdapterConfig& config : line_.adapters) world_.Add(config);
  world_.Plug(0);
  world_.SetParityIgnored(true);
  if (!pty_.Open(&error)) {
    std::fprintf(stderr, "TarnwickSim: %s\n", error.c_str());
    return failure;
  }
  // The terminal's signals are marked (kFromTerminal): a terminal signals its whole foreground
  // process group, so the child has them already and must not get them twice.
  SignalRoute route;
  route.routed = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD};
  route.ignoredMeanwhile = {SIGPIPE};
  SignalRouter signals(std::move(route));
  if (!signals.Ok()) {
    std::fprintf(stderr, "TarnwickSim: cannot set up signal handling: %s\n", std::strerror(errno));
    return failure;
  }
  std::string runtimeDir;
  const bool haveRuntime = SimRuntimeDir(&runtimeDir, &error);
  if (!haveRuntime) {
    std::fprintf(stderr, "TarnwickSim: %s\n", error.c_str());
    if (!run_) return failure;
  } else {
    runtimeCleanup_.dir = runtimeDir;
    CleanStaleSimFiles(runtimeDir);
    if (!control_.Open(runtimeDir, line_.com, &error)) {
      std::fprintf(stderr, "TarnwickSim: %s (plug and unplug will not work)\n", error.c_str());
    }
  }

  const std::string com = "COM" + std::to_string(line_.com);
  const std::string howTo = "TarnwickSim plug N, TarnwickSim unplug, TarnwickSim list";
  PrivateMapping privateMapping;
  UserMapping userMapping;
  if (run_) {
    if (!privateMapping.Create(line_.com, pty_.SlavePath(), runtimeDir, &error)) {
      std::fprintf(stderr, "TarnwickSim: %s\n", error.c_str());
      return failure;
    }
    if (world_.AdapterCount() > 1) {
      std::fprintf(stderr,
                   "TarnwickSim: %zu simulated adapters on %s, adapter 1 plugged in; swap them "
                   "from another terminal with: %s\n",
                   world_.AdapterCount(), com.c_str(), howTo.c_str());
    }
    if (StartChild(privateMapping.ConfigDir()) != 0) {
      std::fprintf(stderr, "TarnwickSim: cannot start %s: %s\n", line_.command[0].c_str(),
                   std::strerror(errno));
      return failure;
    }
  } else {
    if (!userMapping.Create(line_.com, pty_.SlavePath(), runtimeDir, &error)) {
      std::fprintf(stderr, "TarnwickSim: %s\n", error.c_str());
      return failure;
    }
    Say("TarnwickSim: serving " + com + " on " + pty_.SlavePath() + " (" + userMapping.LinkPath() +
        ")\n" + Listing() + "Swap adapters from another terminal: " + howTo +
        "\nStop with Ctrl-C.\n");
  }

  bool stop = false;
  while (!stop) {
    pollfd fds[3] = {
        {pty_.MasterFd(), static_cast<short>(POLLIN | (pty_.WantsWrite() ? POLLOUT : 0)), 0},
        {signals.Fd(), POLLIN, 0},
        {control_.Fd(), POLLIN, 0},  // -1 (ignored by poll) without a control socket
    };
    // An interrupted poll is not retried: the loop comes round again to look at the signals.
    const int ready = poll(fds, 3, pty_.TimeoutMs(world_));
    if (ready < 0 && errno != EINTR) {
      std::fprintf(stderr, "TarnwickSim: poll: %s\n", std::strerror(errno));
      break;
    }
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
      for (int taken : signals.Take()) {
        const int sig = taken & ~kFromTerminal;
        if (sig == SIGCHLD) continue;
        if (run_ && child_ > 0) {
          // The child decides; the session ends with it.
          if ((taken & kFromTerminal) == 0) kill(child_, sig);
        } else {
          stop = true;
        }
      }
    }
    if (ready > 0 && (fds[2].revents & POLLIN) != 0) {
      control_.ServeOne([this](const std::string& request) { return Handle(request); });
    }
    pty_.Pump(world_);
    TakeCommandLogs();
    if (run_ && ReapChild()) break;
  }
  if (run_ && child_ > 0) {
    // Only reached when poll itself failed: end the child rather than leave it behind.
    kill(child_, SIGTERM);
    while (!ReapChild()) {
      pollfd none{-1, 0, 0};
      poll(&none, 0, 50);
    }
  }
  if (run_) return childStatus_;
  Say("TarnwickSim: " + com + " no longer served\n");
  if (CloseStandardOutput() == 0 && StreamLost(StandardStream::kOutput) == 0) return 0;
  std::fprintf(stderr, "TarnwickSim: standard output could not be written (%s)\n",
               std::strerror(StreamLost(StandardStream::kOutput)));
  return 1;
}

}  // namespace

int RunSimSession(const SimCommandLine& commandLine) {
  Session session(commandLine);
  return session.Run();
}

}  // namespace tarnwick
