// SPDX-License-Identifier: MIT
// The console prompts fed from a pseudo-terminal (keys, drain) and from a pipe (one line per
// prompt, nothing drained), and the end of the input.
#include "console_prompts.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "console_keys.h"
#include "key_feeding_clock.h"
#include "process_clock.h"
#include "pty_pair.h"
#include "status_codes.h"
#include "terminal_modes.h"

namespace tarnwick::test {
namespace {

using ::testing::HasSubstr;

// Captured standard output of the prompts.
class Captured {
 public:
  Captured() : file_(open_memstream(&buffer_, &size_)) {}
  ~Captured() {
    std::fclose(file_);
    std::free(buffer_);
  }
  std::FILE* File() { return file_; }
  // What has been flushed so far.
  std::string Text() const { return buffer_ == nullptr ? "" : std::string(buffer_, size_); }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

enum class Input { kTerminal, kPipe };

const char* Name(Input input) { return input == Input::kTerminal ? "terminal" : "pipe"; }

// A prompt's input, either end of a pseudo-terminal or of a pipe, with the operator typing.
// The console's prompts as the core asks them (operator_prompts.h): each answer made the step's
// status, a Cancel raising the session's abort flag.
class Asking {
 public:
  Asking(ConsolePrompts& prompts, AdapterSession& session) : prompts_(prompts), session_(session) {}
  int32_t PromptOkCancel(const char* text) {
    return StatusOfAnswer(session_, prompts_.PromptOkCancel(text));
  }
  int32_t PromptMoreSlaves() { return StatusOfAnswer(session_, prompts_.PromptMoreSlaves()); }
  int32_t PromptAdapterName(char* name) {
    return StatusOfAnswer(session_, prompts_.PromptAdapterName(name));
  }
  int32_t PromptSelectValue(int row, const char* prompt) {
    int index = -1;
    const Answer answer = prompts_.PromptSelectValue(row, prompt, &index);
    return IndexOfAnswer(session_, answer, index);
  }
  int32_t ShowMultiPairError() {
    StatusOfAnswer(session_, prompts_.ShowMultiPairProblem("cannot read MultiPair.ini: a test",
                                                           MultiPairNotice::kErrorMessage));
    return 0;
  }

 private:
  ConsolePrompts& prompts_;
  AdapterSession& session_;
};

class PromptBench {
 public:
  // out, err: where the prompts write (the bench's own capture, and standard error, when null).
  explicit PromptBench(Input input, std::FILE* out = nullptr, std::FILE* err = nullptr)
      : input_(input) {
    if (input == Input::kTerminal) {
      pty_ = std::make_unique<PtyPair>();
      readFd_ = pty_->HoldSlave();
      writeFd_ = dup(pty_->MasterFd());
    } else {
      int fds[2];
      if (pipe(fds) == 0) {
        readFd_ = fds[0];
        writeFd_ = fds[1];
      }
    }
    keys_ = std::make_unique<ConsoleKeys>(readFd_);
    keys_->BeginKeyMode();
    typist_ = std::make_unique<KeyFeedingClock>(virtualClock_, writeFd_, readFd_);
    typist_->SetAbortWord(&session.link.abortRequested);
    if (pty_) {
      // The end of a terminal's input is its hang-up.
      typist_->OnEnd([this] {
        close(writeFd_);
        pty_->CloseMaster();
      });
    }
    use_ = std::make_unique<ScopedClock>(*typist_);
    prompts_ = std::make_unique<ConsolePrompts>(session, *keys_, out != nullptr ? out : out_.File(),
                                                err != nullptr ? err : stderr);
    asking_ = std::make_unique<Asking>(*prompts_, session);
  }
  ~PromptBench() {
    use_.reset();
    asking_.reset();
    prompts_.reset();
    keys_.reset();
    typist_.reset();
    if (input_ == Input::kPipe && readFd_ >= 0) close(readFd_);
  }

  AdapterSession session;

  bool Ok() const { return readFd_ >= 0 && writeFd_ >= 0; }
  // Typed before the prompt shows (delivered at once).
  void TypeAhead(const std::string& keys) {
    ASSERT_EQ(write(writeFd_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    // Let a pseudo-terminal deliver what was typed.
    for (int i = 0; i < 50 && !keys_->KeyWaiting(); ++i) usleep(2000);
  }
  KeyFeedingClock& Typist() { return *typist_; }
  ConsolePrompts& Prompts() { return *prompts_; }
  Asking& Asked() { return *asking_; }
  ConsoleKeys& Keys() { return *keys_; }
  std::string Output() const { return out_.Text(); }
  int ReadFd() const { return readFd_; }

 private:
  Input input_ = Input::kPipe;
  std::unique_ptr<Asking> asking_;
  std::unique_ptr<PtyPair> pty_;
  int readFd_ = -1;
  int writeFd_ = -1;
  VirtualClock virtualClock_;
  Captured out_;
  std::unique_ptr<ConsoleKeys> keys_;
  std::unique_ptr<KeyFeedingClock> typist_;
  std::unique_ptr<ScopedClock> use_;
  std::unique_ptr<ConsolePrompts> prompts_;
};

const Input kInputs[] = {Input::kTerminal, Input::kPipe};

TEST(ConsoleKeys, KeyModeOnATerminalAndBack) {
  OperatorTerminal terminal;
  ASSERT_NO_FATAL_FAILURE(terminal.Hold());
  const int fd = terminal.held;
  const termios& before = terminal.before;
  {
    ConsoleKeys keys(fd);
    ASSERT_TRUE(keys.IsTerminal());
    keys.BeginKeyMode();
    termios during{};
    ASSERT_EQ(tcgetattr(fd, &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(during.c_iflag & ICRNL, 0u);
    EXPECT_NE(during.c_lflag & ISIG, 0u);  // Ctrl-C still interrupts
    RestoreTerminalFromSignal();           // what the signal path does
    termios restored{};
    ASSERT_EQ(tcgetattr(fd, &restored), 0);
    EXPECT_EQ(restored.c_lflag, before.c_lflag);
    keys.BeginKeyMode();
    keys.EndKeyMode();
    ASSERT_EQ(tcgetattr(fd, &restored), 0);
    EXPECT_EQ(restored.c_lflag, before.c_lflag);
    EXPECT_EQ(restored.c_iflag, before.c_iflag);
    keys.BeginKeyMode();
  }
  termios after{};
  ASSERT_EQ(tcgetattr(fd, &after), 0);  // the reader's end restores too
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST(ConsoleKeys, InTheBackgroundTheTerminalIsLeftAlone) {
  PtyPair pty;
  ASSERT_TRUE(pty.Ok());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setsid();
    const int fd = open(pty.SlavePath().c_str(), O_RDWR);  // its controlling terminal
    if (fd < 0) _exit(2);
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);  // a background job of that terminal
      termios before{};
      tcgetattr(fd, &before);
      ConsoleKeys keys(fd);
      keys.BeginKeyMode();  // taking the terminal would stop the job (SIGTTOU)
      termios after{};
      tcgetattr(fd, &after);
      _exit(after.c_lflag == before.c_lflag ? 0 : 3);
    }
    int status = 0;
    waitpid(job, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
      kill(job, SIGKILL);
      waitpid(job, &status, 0);
      _exit(4);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "4: the job was stopped; 3: the terminal was changed";
}

TEST(ConsolePrompts, OkCancelAnswers) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    int32_t result;
    int keysUsed;  // how many chunks were typed before the answer
  };
  const Case cases[] = {
      {"enter", {"\r"}, 0, 1},
      {"line feed", {"\n"}, 0, 1},
      {"c cancels", {"c"}, LINK_ABORTED, 1},
      {"other keys ignored", {"C", "x", "\x1b[A", "\x1bOP", "Y", "\r"}, 0, 6},
      {"end of input is no answer", {}, PROMPT_UNANSWERED, 0},
  };
  for (Input input : {Input::kTerminal}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(input)) + ": " + c.name);
      PromptBench bench(input);
      ASSERT_TRUE(bench.Ok());
      for (const std::string& k : c.keys) bench.Typist().Type(k);
      std::string shownBeforeWait;
      bench.Typist().OnWait([&] {
        if (shownBeforeWait.empty()) shownBeforeWait = bench.Output();
      });
      EXPECT_EQ(bench.Asked().PromptOkCancel("Do it\n"), c.result);
      EXPECT_EQ(bench.session.link.abortRequested != 0, c.result == LINK_ABORTED);
      EXPECT_EQ(bench.Typist().Remaining(), c.keys.size() - static_cast<std::size_t>(c.keysUsed));
      // The whole prompt was on the output before it waited.
      EXPECT_EQ(shownBeforeWait, "Do it\n\n\nClick <ENTER> for OK or Click C for Cancel:\n");
    }
  }
}

TEST(ConsolePrompts, EscapeKeyAloneIsIgnoredOnATerminal) {
  PromptBench bench(Input::kTerminal);
  ASSERT_TRUE(bench.Ok());
  bench.Typist().Type("\x1b").Type("c");
  EXPECT_EQ(bench.Asked().PromptOkCancel("x"), LINK_ABORTED);
  EXPECT_EQ(bench.Typist().Remaining(), 0u);
}

TEST(ConsolePrompts, KeysTypedBeforeThePromptDoNotAnswerIt) {
  for (Input input : {Input::kTerminal}) {
    SCOPED_TRACE(Name(input));
    PromptBench bench(input);
    ASSERT_TRUE(bench.Ok());
    bench.TypeAhead("c\x1b[15~y");
    bench.Typist().Type("\r");
    EXPECT_EQ(bench.Asked().PromptOkCancel("x"), 0);
    EXPECT_FALSE(bench.session.link.abortRequested);
  }
}

TEST(ConsolePrompts, MoreSlavesTakesLowerCaseLettersOnly) {
  struct Case {
    std::vector<std::string> keys;
    int32_t result;
  };
  const Case cases[] = {
      {{"y"}, 0},         {{"n"}, 1}, {{"c"}, LINK_ABORTED}, {{"Y", "N", "C", "\r", "n"}, 1},
      {{}, LINK_ABORTED},
  };
  for (Input input : {Input::kTerminal}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(input)) + " " + std::to_string(c.keys.size()));
      PromptBench bench(input);
      ASSERT_TRUE(bench.Ok());
      for (const std::string& k : c.keys) bench.Typist().Type(k);
      EXPECT_EQ(bench.Asked().PromptMoreSlaves(), c.result);
      EXPECT_EQ(bench.session.link.abortRequested != 0, c.result == LINK_ABORTED);
      EXPECT_EQ(bench.Typist().Remaining(), 0u);
      const std::string stars(67, '*');
      EXPECT_EQ(bench.Output(), "\n" + stars + "\n* Anymore slave adapters?\n\n" + stars +
                                    "\n\n\n\nClick Y for Yes, N For No, C for Cancel:\n");
    }
  }
}

TEST(ConsolePrompts, SelectValueAcceptsOnlyTheRowsDigits) {
  struct Case {
    int row;
    std::vector<std::string> keys;
    int32_t result;
  };
  const Case cases[] = {
      {ROW_M, {"0", "4", "9", "3"}, 2},
      {ROW_M, {"1"}, 0},
      {ROW_K, {"3", "c", "2"}, 1},
      {ROW_L, {"9"}, 8},
      {ROW_L, {"2"}, 1},
      {ROW_M, {}, LINK_ABORTED},
  };
  for (Input input : {Input::kTerminal}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(input)) + " row " + std::to_string(c.row));
      PromptBench bench(input);
      ASSERT_TRUE(bench.Ok());
      for (const std::string& k : c.keys) bench.Typist().Type(k);
      EXPECT_EQ(bench.Asked().PromptSelectValue(c.row, "Select Parity:"), c.result);
      EXPECT_EQ(bench.Typist().Remaining(), 0u);
      if (c.row == ROW_M) {
        EXPECT_EQ(bench.Output(), "Select Parity:\n1) NONE\n2) ODD\n3) EVEN\n");
      }
    }
  }
}

TEST(ConsolePrompts, AdapterNameKeepsSixteenBytesOfWholeCharacters) {
  struct Case {
    std::string typed;
    int32_t result;
    std::string name;
  };
  const Case cases[] = {
      {"Slave01\r", 0, "Slave01"},
      {"Slave-Adapter-Number-7\n", 0, "Slave-Adapter-Nu"},
      {"Wohnzimmer-S\xC3\xBC\xC3\xBC"
       "d\n",
       0, "Wohnzimmer-S\xC3\xBC\xC3\xBC"},                  // 16 bytes
      {"Wohnzimmer-Ost-\xC3\xBC\n", 0, "Wohnzimmer-Ost-"},  // no half character
      {"\n", 0, ""},
      {"Unfinished", LINK_ABORTED, "untouched"},  // the input ends before the line does
  };
  for (Input input : {Input::kTerminal}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(input)) + ": " + c.typed);
      PromptBench bench(input);
      ASSERT_TRUE(bench.Ok());
      bench.Typist().Type(c.typed);
      bool lineMode = false;
      bench.Typist().OnWait([&] {
        termios t{};
        if (tcgetattr(bench.ReadFd(), &t) == 0) lineMode = (t.c_lflag & (ICANON | ECHO)) != 0;
      });
      char name[kAdapterNameField] = "untouched";
      EXPECT_EQ(bench.Asked().PromptAdapterName(name), c.result);
      EXPECT_EQ(std::string(name), c.name);
      EXPECT_EQ(bench.Output(), "Enter Adapter Name:\n");
      // On a terminal the name is typed with the terminal's echo and line editing.
      if (input == Input::kTerminal) {
        EXPECT_TRUE(lineMode);
      }
    }
  }
}

// The name goes to the adapter: a line with a control character in it is asked for again.
TEST(ConsolePrompts, AdapterNameWithAControlCharacterIsAskedForAgain) {
  for (Input input : kInputs) {
    SCOPED_TRACE(Name(input));
    PromptBench bench(input);
    ASSERT_TRUE(bench.Ok());
    bench.Typist().Type("ab\x1b[1m\tc\n").Type("Slave01\n");
    char name[kAdapterNameField] = "untouched";
    EXPECT_EQ(bench.Asked().PromptAdapterName(name), 0);
    EXPECT_EQ(std::string(name), "Slave01");
    EXPECT_EQ(bench.Output(), "Enter Adapter Name:\nEnter Adapter Name:\n");
  }
}

// What went wrong with MultiPair.ini goes to standard error, whole, records and all; standard
// output keeps only the prompt's own line.
TEST(ConsolePrompts, AMultiPairProblemGoesToStandardErrorWhole) {
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  ConsoleKeys keys(-1);
  AdapterSession session;
  ConsolePrompts prompts(session, keys, stdout, err);
  const std::string detail =
      "cannot write /home/u/Documents/MultiPair.ini: No space left on device\n"
      "Slave01\r\n00126F00AB34\r\n115200\r\nNONE\r\nOne\r\n";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(prompts.ShowMultiPairProblem(detail, MultiPairNotice::kTold), Answer::kOk);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  std::rewind(err);
  std::string written;
  for (int c = std::fgetc(err); c != EOF; c = std::fgetc(err))
    written.push_back(static_cast<char>(c));
  std::fclose(err);
  EXPECT_EQ(written, "TarnwickCL: " + detail);
}

TEST(ConsolePrompts, MultiPairErrorIsAnsweredByAnyKeyAlsoAFunctionKey) {
  PromptBench bench(Input::kTerminal);
  ASSERT_TRUE(bench.Ok());
  bench.Typist().Type("\x1b[15~");
  EXPECT_EQ(bench.Asked().ShowMultiPairError(), 0);
  EXPECT_EQ(bench.Output(), "Error opening MultiPair.ini\n\n****Hit Any Key To Continue****\n");
  EXPECT_FALSE(bench.Keys().KeyWaiting());  // the whole sequence was consumed
  EXPECT_FALSE(bench.session.link.abortRequested);
}

// A script cannot know that the error comes: the message takes none of its lines.
TEST(ConsolePrompts, MultiPairErrorTakesNoLineFromAPipe) {
  PromptBench bench(Input::kPipe);
  ASSERT_TRUE(bench.Ok());
  bench.TypeAhead("\n");
  EXPECT_EQ(bench.Asked().ShowMultiPairError(), 0);
  EXPECT_EQ(bench.Output(), "Error opening MultiPair.ini\n\n****Hit Any Key To Continue****\n");
  EXPECT_FALSE(bench.session.link.abortRequested);
  EXPECT_EQ(bench.Asked().PromptOkCancel("x"), 0);  // the line is still there for this one
}

// From a pipe every prompt takes the next line that answers it, also when the whole script
// was written before the first prompt showed.
TEST(ConsolePrompts, PipedLinesAnswerThePromptsInTurn) {
  using Ask = std::function<int32_t(Asking&, char*)>;
  const Ask ok = [](Asking& p, char*) { return p.PromptOkCancel("x"); };
  const Ask more = [](Asking& p, char*) { return p.PromptMoreSlaves(); };
  const Ask parity = [](Asking& p, char*) { return p.PromptSelectValue(ROW_M, "x"); };
  const Ask baud = [](Asking& p, char*) { return p.PromptSelectValue(ROW_L, "x"); };
  const Ask name = [](Asking& p, char* field) { return p.PromptAdapterName(field); };
  struct Case {
    const char* name;
    std::string script;  // all of it waiting before the first prompt
    std::vector<Ask> prompts;
    std::vector<int32_t> results;
    std::string adapterName;  // what the name prompt stored ("untouched": none asked)
  };
  const Case cases[] = {
      {"empty line is OK", "\n", {ok}, {0}, "untouched"},
      {"CRLF empty line is OK", "\r\n", {ok}, {0}, "untouched"},
      {"c cancels", "c\n", {ok}, {LINK_ABORTED}, "untouched"},
      {"other lines skipped", "C\nyes\n \n\n", {ok}, {0}, "untouched"},
      {"end of input is no answer", "", {ok}, {PROMPT_UNANSWERED}, "untouched"},
      {"end of input cancels more slaves", "", {more}, {LINK_ABORTED}, "untouched"},
      {"last line c without its line end", "c", {ok}, {LINK_ABORTED}, "untouched"},
      {"last line n without its line end", "y\nn", {more, more}, {0, 1}, "untouched"},
      {"one line per prompt", "\n\nc\n", {ok, ok, ok}, {0, 0, LINK_ABORTED}, "untouched"},
      {"more slaves", "Y\n\nn\ny\nc\n", {more, more, more}, {1, 0, LINK_ABORTED}, "untouched"},
      {"value digits", "0\n4\n12\n3\n9\n", {parity, baud}, {2, 8}, "untouched"},
      {"name takes the line", "Slave01\r\n", {name}, {0}, "Slave01"},
      {"empty name", "\n", {name}, {0}, ""},
      {"long name cut", "Slave-Adapter-Number-7\n", {name}, {0}, "Slave-Adapter-Nu"},
      {"name without line end", "Slave01", {name}, {0}, "Slave01"},
      {"input ends after the last line", "\n", {ok, ok}, {0, PROMPT_UNANSWERED}, "untouched"},
      {"a multipair step",
       "\nSlave01\n3\n1\nn\n",
       {ok, name, baud, parity, more},
       {0, 0, 2, 0, 1},
       "Slave01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PromptBench bench(Input::kPipe);
    ASSERT_TRUE(bench.Ok());
    bench.TypeAhead(c.script);
    char field[kAdapterNameField] = "untouched";
    std::vector<int32_t> results;
    for (const Ask& ask : c.prompts) results.push_back(ask(bench.Asked(), field));
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(std::string(field), c.adapterName);
    EXPECT_EQ(bench.session.link.abortRequested != 0, results.back() == LINK_ABORTED);
  }
}

// Input that never stops, such as yes piped in: a prompt reads a bounded part of it and ends,
// answered when a key of the input answers it, cancelled when none does.
TEST(ConsolePrompts, EndlessInputEndsEveryPrompt) {
  struct Case {
    const char* name;
    char key;  // what the input repeats
    std::function<int32_t(Asking&)> ask;
    int32_t result;
  };
  char name[kAdapterNameField] = "";
  const Case cases[] = {
      {"yes answers OK", '\n', [](Asking& p) { return p.PromptOkCancel("x"); }, 0},
      {"no answer to OK", 'x', [](Asking& p) { return p.PromptOkCancel("x"); }, PROMPT_UNANSWERED},
      {"no answer to more slaves", '\n', [](Asking& p) { return p.PromptMoreSlaves(); },
       LINK_ABORTED},
      {"no digit", '\n', [](Asking& p) { return p.PromptSelectValue(ROW_L, "x"); }, LINK_ABORTED},
      {"a line without end", 'a', [&](Asking& p) { return p.PromptAdapterName(name); },
       LINK_ABORTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PromptBench bench(Input::kPipe);
    ASSERT_TRUE(bench.Ok());
    bench.Typist().KeepInputOpen();
    bench.TypeAhead(std::string(60000, c.key));  // almost a full pipe, and more would follow
    EXPECT_EQ(c.ask(bench.Asked()), c.result);
    EXPECT_EQ(bench.Typist().Waits(), 0);  // never waited for more
    int left = 0;
    ASSERT_EQ(ioctl(bench.ReadFd(), FIONREAD, &left), 0);
    EXPECT_GT(left, 0);  // and did not read all there was
  }
}

// A prompt that cannot be written (its reader has gone, the disk is full) cannot be answered
// by anyone who read it: Cancel, without waiting for or taking any input.
TEST(ConsolePrompts, APromptNobodyCanReadIsCancel) {
  char name[kAdapterNameField] = "untouched";
  struct Case {
    const char* name;
    std::function<int32_t(Asking&)> ask;
    std::string answer;  // what would answer it
    int32_t result;
  };
  const Case cases[] = {
      {"OK or Cancel", [](Asking& p) { return p.PromptOkCancel("x"); }, "\n", LINK_ABORTED},
      {"more slaves", [](Asking& p) { return p.PromptMoreSlaves(); }, "y\n", LINK_ABORTED},
      {"name", [&](Asking& p) { return p.PromptAdapterName(name); }, "Slave01\n", LINK_ABORTED},
      {"value", [](Asking& p) { return p.PromptSelectValue(ROW_M, "x"); }, "1\n", LINK_ABORTED},
      {"MultiPair.ini error", [](Asking& p) { return p.ShowMultiPairError(); }, "\n", 0},
  };
  for (Input input : kInputs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(input)) + ": " + c.name);
      std::FILE* full = std::fopen("/dev/full", "w");
      ASSERT_NE(full, nullptr);
      {
        PromptBench bench(input, full);
        ASSERT_TRUE(bench.Ok());
        bench.TypeAhead(c.answer);
        bench.Typist().Type(c.answer);
        EXPECT_EQ(c.ask(bench.Asked()), c.result);
        EXPECT_TRUE(bench.session.link.abortRequested);
        EXPECT_EQ(bench.Typist().Waits(), 0);    // nothing waited for
        EXPECT_TRUE(bench.Keys().KeyWaiting());  // and the answer is still there
      }
      std::fclose(full);
    }
  }
  EXPECT_STREQ(name, "untouched");
}

// Asked whether to go on with the same adapter still on the port: at a terminal always; from
// a script, which cannot swap adapters, until the third round in a row, which gives up and
// tells why on standard error (the core then ends the procedure as a cancel).
TEST(ConsolePrompts, AScriptGivesUpOnAnAdapterThatStaysOnThePort) {
  for (Input input : kInputs) {
    SCOPED_TRACE(Name(input));
    Captured err;
    PromptBench bench(input, nullptr, err.File());
    ASSERT_TRUE(bench.Ok());
    std::vector<bool> answers;
    for (int round = 1; round <= 5; ++round) {
      answers.push_back(bench.Prompts().AskAgainAboutSameAdapter(round));
      if (!answers.back()) break;
    }
    if (input == Input::kTerminal) {
      EXPECT_EQ(answers, std::vector<bool>(5, true));
      EXPECT_FALSE(bench.session.link.abortRequested);
      EXPECT_EQ(err.Text(), "");
    } else {
      EXPECT_EQ(answers, (std::vector<bool>{true, true, false}));
      EXPECT_FALSE(bench.session.link.abortRequested);  // the prompt only answers
      EXPECT_EQ(err.Text(),
                "TarnwickCL: the same adapter is still on the port after 3 rounds, and the answers "
                "come from input that is no terminal, which cannot swap adapters: cancelled\n");
    }
  }
}

TEST(ConsolePrompts, AbortFlagEndsAWaitingPrompt) {
  PromptBench bench(Input::kPipe);
  ASSERT_TRUE(bench.Ok());
  bench.Typist().KeepInputOpen();
  bench.Typist().OnWait([&] { bench.session.link.abortRequested = 1; });  // Ctrl-C while it waits
  EXPECT_EQ(bench.Asked().PromptOkCancel("x"), LINK_ABORTED);
  EXPECT_EQ(bench.Typist().Waits(), 1);
}

}  // namespace
}  // namespace tarnwick::test
