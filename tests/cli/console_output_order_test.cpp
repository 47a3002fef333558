// SPDX-License-Identifier: MIT
// Standard output and standard error of TarnwickCL in one log (2>&1 into a file, a pipe to a
// logger): each message on standard error comes after what standard output held before it,
// as the run printed them, also where standard output is fully buffered.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "adapter_session.h"
#include "console_entry.h"
#include "console_keys.h"
#include "console_prompts.h"
#include "console_run.h"
#include "sandbox.h"
#include "saved_standard_streams.h"
#include "sim_adapter.h"
#include "sim_bench.h"

namespace tarnwick::test {
namespace {

// Reads a whole file from its start.
std::string ReadFromStart(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
    text.push_back(static_cast<char>(c));
  return text;
}

// For its lifetime standard output and standard error write into one file, standard output
// fully buffered as it is into a file or a pipe, and standard input reads as ended; Finish
// puts the test program's streams back and gives the log. The test program may itself run
// with a standard stream closed: every descriptor of its own lies above 2.
class SharedLog {
 public:
  SharedLog() {
    char path[] = "/tmp/tarnwick-log-XXXXXX";
    const int file = mkostemp(path, O_CLOEXEC);
    unlink(path);
    log_ = fcntl(file, F_DUPFD_CLOEXEC, 3);
    close(file);
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int input = fcntl(nothing, F_DUPFD_CLOEXEC, 3);
    close(nothing);
    dup2(input, STDIN_FILENO);
    close(input);
    dup2(log_, STDOUT_FILENO);
    dup2(log_, STDERR_FILENO);
    std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
  }
  ~SharedLog() { Finish(); }
  std::string Finish() {
    if (log_ < 0) return text_;
    std::fflush(stdout);
    std::fflush(stderr);
    streams_.Restore();
    std::setvbuf(stdout, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
    char buffer[4096];
    off_t at = 0;
    for (ssize_t n; (n = pread(log_, buffer, sizeof buffer, at)) > 0; at += n) {
      text_.append(buffer, static_cast<std::size_t>(n));
    }
    close(log_);
    log_ = -1;
    return text_;
  }

 private:
  SavedStandardStreams streams_;  // first: kept aside before the log takes their place
  int log_ = -1;
  std::string text_;
};

// Each part found after the one before it; the first that is not, or "" when all are.
std::string FirstOutOfOrder(const std::string& log, const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& part : parts) {
    const std::size_t found = log.find(part, at);
    if (found == std::string::npos) return part;
    at = found + part.size();
  }
  return "";
}

TEST(ConsoleOutputOrder, MessagesOnStandardErrorFollowWhatStandardOutputHeld) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::function<void(SimBench&)> arrange;
    std::vector<std::string> inOrder;  // parts of the log, standard output's and error's
  };
  const Case cases[] = {
      {"the port cannot be opened",
       {"/nonexistent/tty0", "status"},
       nullptr,
       {"TarnwickCL Bluetooth-RS232", "Error Opening COM port\r\n", "TarnwickCL: /nonexistent"}},
      {"the device named before the search",
       {"-z5", "COM1", "status"},
       nullptr,
       {"TarnwickCL Bluetooth-RS232", "TarnwickCL: COM1 is ", "Connecting to device"}},
      {"MultiPair.ini missing",
       {"COM1", "connect", "Slave01"},
       nullptr,
       {"Opening MultiPair.ini\r\n", "TarnwickCL: cannot read ", "Error opening MultiPair.ini"}},
      {"the device gone during the listing",
       {"COM1", "status"},
       [](SimBench& bench) {
         SimFaults faults;
         faults.hangUpAfterCommand = 4;
         bench.Adapter().SetFaults(faults);
       },
       {"Connected at: Baudrate:", "***Could not read***\r\n", "TarnwickCL: COM1 ",
        "the device has gone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedSandbox sandbox("order");
    ASSERT_TRUE(sandbox.Ok());
    SimBench bench(SimAdapterConfig{});
    if (c.arrange) c.arrange(bench);
    SharedLog shared;
    RunConsoleWords(c.words);
    const std::string log = shared.Finish();
    EXPECT_EQ(FirstOutOfOrder(log, c.inOrder), "") << log;
  }
}

// The prompts write to the streams they are given: what standard output holds when a message
// goes to standard error stays before it in the log, and a MultiPair.ini problem comes before
// the message that follows it.
TEST(ConsoleOutputOrder, AMultiPairProblemFollowsWhatTheOutputHeld) {
  struct Case {
    MultiPairNotice notice;
    const char* message;  // what follows the problem
  } const cases[] = {
      {MultiPairNotice::kTold, ""},
      {MultiPairNotice::kErrorMessage,
       "Error opening MultiPair.ini\n\n****Hit Any Key To Continue****\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    std::FILE* out = fdopen(dup(fileno(log)), "w");
    std::FILE* err = fdopen(dup(fileno(log)), "w");
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    std::setvbuf(out, nullptr, _IOFBF, BUFSIZ);
    ConsoleKeys keys(-1);
    AdapterSession session;
    {
      ConsolePrompts prompts(session, keys, out, err);
      std::fputs("Opening MultiPair.ini\r\n", out);  // not flushed yet
      prompts.ShowMultiPairProblem("cannot read /home/u/Documents/MultiPair.ini: Permission denied",
                                   c.notice);
    }
    std::fclose(out);
    std::fclose(err);
    EXPECT_EQ(ReadFromStart(log),
              std::string("Opening MultiPair.ini\r\n"
                          "TarnwickCL: cannot read /home/u/Documents/MultiPair.ini: Permission "
                          "denied\n") +
                  c.message);
    std::fclose(log);
  }
}

}  // namespace
}  // namespace tarnwick::test
