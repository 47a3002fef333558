// SPDX-License-Identifier: MIT
// MultiPair.ini: the reader's cases, the writer's exact bytes, the locks, the documents folder.
#include "multipair_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "checked_access.h"
#include "documents_folder.h"
#include "documents_sandbox.h"
#include "foreign_lock.h"
#include "front_end.h"
#include "operator_prompts.h"
#include "process_clock.h"
#include "recording_replace_steps.h"
#include "status_codes.h"
#include "temp_folder.h"

namespace tarnwick::test {
namespace {

using tarnwick::test::DocumentsSandbox;

class CaptureOutput final : public FrontEnd {
 public:
  void Output(const char* text, bool raw) override {
    if (!raw) lines.emplace_back(text);
  }
  bool Has(const std::string& line) const {
    for (const std::string& l : lines) {
      if (l == line) return true;
    }
    return false;
  }
  bool HasEnding(const std::string& tail) const {
    for (const std::string& l : lines) {
      if (l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) {
        return true;
      }
    }
    return false;
  }
  std::vector<std::string> lines;
};

class CountingPrompts final : public OperatorPrompts {
 public:
  Answer ShowMultiPairProblem(const std::string& detail, MultiPairNotice notice) override {
    problems.push_back(detail);
    if (notice == MultiPairNotice::kErrorMessage) ++errors;
    return Answer::kOk;
  }
  Answer PromptOkCancel(const char*) override { return Answer::kClosed; }
  Answer PromptMoreSlaves() override { return Answer::kClosed; }
  Answer PromptAdapterName(char*) override { return Answer::kClosed; }
  Answer PromptSelectValue(int, const char*, int*) override { return Answer::kClosed; }
  int errors = 0;
  std::vector<std::string> problems;
};

class MultiPairStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sandbox.Ok()); }

  void SetEntry(int i, const char* name, const char* address, int baud, int parity, int stopBits) {
    MultiPairEntry& e = session.multiPair.entries[i];
    std::snprintf(e.name, sizeof e.name, "%s", name);
    std::snprintf(e.address, sizeof e.address, "%s", address);
    e.baud = baud;
    e.parity = parity;
    e.stopBits = stopBits;
  }

  // A record of five CR LF lines.
  static std::string Record(const std::string& name, const std::string& address,
                            const std::string& baud = "19200", const std::string& parity = "NONE",
                            const std::string& stop = "One") {
    return name + "\r\n" + address + "\r\n" + baud + "\r\n" + parity + "\r\n" + stop + "\r\n";
  }

  tarnwick::VirtualClock clock;
  tarnwick::ScopedClock useClock{clock};
  DocumentsSandbox sandbox;
  CaptureOutput output;
  CountingPrompts prompts;
  AdapterSession session{&output, &prompts};
};

TEST_F(MultiPairStoreTest, WriterProducesExactBytesAndReaderReadsThemBack) {
  SetEntry(0, "Slave01", "00126F00AB34", 4, 0, 0);           // 115200 NONE One
  SetEntry(1, "ABCDEFGHIJKLMNOP", "00126f00ab35", 1, 2, 1);  // 16 characters; 9600 EVEN Two
  session.multiPair.count = 2;

  ASSERT_EQ(WriteMultiPairList(session).code, LINK_OK);
  EXPECT_EQ(sandbox.ReadFile().value_or("<none>"),
            "Slave01\r\n00126F00AB34\r\n115200\r\nNONE\r\nOne\r\n"
            "ABCDEFGHIJKLMNOP\r\n00126f00ab35\r\n9600\r\nEVEN\r\nTwo\r\n");
  // Nothing but the file is left in the folder (no temporary file).
  int files = 0;
  for (const auto& item : std::filesystem::directory_iterator(sandbox.Documents())) {
    (void)item;
    ++files;
  }
  EXPECT_EQ(files, 1);

  session.multiPair = MultiPairList{};
  ASSERT_EQ(ReadMultiPairList(session).code, LINK_OK);
  ASSERT_EQ(session.multiPair.count, 2);
  EXPECT_STREQ(session.multiPair.entries[1].name, "ABCDEFGHIJKLMNOP");
  EXPECT_STREQ(session.multiPair.entries[1].address, "00126f00ab35");
  EXPECT_EQ(session.multiPair.entries[1].baud, 1);
  EXPECT_EQ(session.multiPair.entries[1].parity, 2);
  EXPECT_EQ(session.multiPair.entries[1].stopBits, 1);
  EXPECT_EQ(First(output.lines), "Opening MultiPair.ini");
  EXPECT_TRUE(output.Has("AdapterName=Slave01 AdapterAddress=00126F00AB34"));
  EXPECT_EQ(Last(output.lines), "Closing MultiPair.ini");
  EXPECT_EQ(prompts.errors, 0);
}

TEST_F(MultiPairStoreTest, EmptyListWritesAnEmptyFile) {
  sandbox.WriteFile(Record("Old", "111111111111"));
  ASSERT_EQ(WriteMultiPairList(session).code, LINK_OK);
  EXPECT_EQ(sandbox.ReadFile().value_or("<none>"), "");
}

struct ReaderCase {
  const char* title;
  std::string bytes;
  int32_t result;
  int count;
  const char* trace;  // a line the reader must have traced, or nullptr
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.title; }

class ReaderCases : public MultiPairStoreTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(ReaderCases, ReadsAsExpected) {
  const ReaderCase& c = GetParam();
  sandbox.WriteFile(c.bytes);
  session.multiPair.count = 7;  // whatever the list held before is replaced
  EXPECT_EQ(ReadMultiPairList(session).code, c.result) << c.title;
  EXPECT_EQ(session.multiPair.count, c.count) << c.title;
  if (c.trace != nullptr) {
    EXPECT_TRUE(output.Has(c.trace)) << c.title << ": " << c.trace;
  }
  EXPECT_EQ(Last(output.lines), "Closing MultiPair.ini") << c.title;
}

const std::string kRec1 = "Slave01\r\n00126F00AB34\r\n115200\r\nNONE\r\nOne\r\n";
const std::string kRec2 = "Slave02\r\n00126F00AB35\r\n9600\r\nEVEN\r\nTwo\r\n";

INSTANTIATE_TEST_SUITE_P(
    File, ReaderCases,
    ::testing::Values(
        ReaderCase{"empty file", "", LINK_OK, 0, nullptr},
        ReaderCase{"two records", kRec1 + kRec2, LINK_OK, 2,
                   "AdapterName=Slave02 AdapterAddress=00126F00AB35"},
        ReaderCase{"LF only", "Slave01\n00126F00AB34\n115200\nNONE\nOne\n", LINK_OK, 1,
                   "AdapterName=Slave01 AdapterAddress=00126F00AB34"},
        ReaderCase{"last line without line end",
                   kRec1 + "Slave02\r\n00126F00AB35\r\n9600\r\nEVEN\r\nTwo", LINK_OK, 2,
                   "AdapterName=Slave02 AdapterAddress=00126F00AB35"},
        ReaderCase{"labels in any case", "S\r\n00126F00AB34\r\n115200\r\neven\r\nTWO\r\n", LINK_OK,
                   1, nullptr},
        ReaderCase{"truncated last record", kRec1 + "Slave02\r\n00126F00AB35\r\n9600\r\nEVEN\r\n",
                   LINK_OK, 1, nullptr},
        ReaderCase{"record ends after its name", kRec1 + "Slave02\r\n", LINK_OK, 1, nullptr},
        ReaderCase{"parity with a trailing blank",
                   kRec1 + "Slave02\r\n00126F00AB35\r\n9600\r\nEVEN \r\nTwo\r\n" + kRec1,
                   LINK_ABORTED, 1, "Invalid: Parity: "},
        ReaderCase{"unknown baud", "S\r\n00126F00AB34\r\n115201\r\nNONE\r\nOne\r\n", LINK_ABORTED,
                   0, "Invalid: Baudrate: "},
        ReaderCase{"unknown stop bits", "S\r\n00126F00AB34\r\n115200\r\nNONE\r\nThree\r\n",
                   LINK_ABORTED, 0, "Invalid: Stopbits: "},
        // A line longer than its field is rejected whole, never split into the next line.
        ReaderCase{"17-character name", kRec1 + "ABCDEFGHIJKLMNOPQ\r\n" + kRec2, LINK_ABORTED, 1,
                   "Invalid: Local Device Name: "},
        ReaderCase{"16-character address", "S\r\n00126F00AB341234\r\n115200\r\nNONE\r\nOne\r\n",
                   LINK_ABORTED, 0, "Invalid: Bluetooth Address(Remote): "},
        ReaderCase{"over-long label line",
                   "S\r\n00126F00AB34\r\n11520000000000000000\r\nNONE\r\nOne\r\n", LINK_ABORTED, 0,
                   "Invalid: Baudrate: "},
        ReaderCase{"NUL inside a name",
                   std::string("Sla\0ve\r\n00126F00AB34\r\n9600\r\nNONE\r\nOne\r\n", 39),
                   LINK_ABORTED, 0, "Invalid: Local Device Name: "},
        ReaderCase{"16-character name",
                   "ABCDEFGHIJKLMNOP\r\n00126F00AB34\r\n230400\r\nodd\r\none\r\n", LINK_OK, 1,
                   "AdapterName=ABCDEFGHIJKLMNOP AdapterAddress=00126F00AB34"},
        // Hostile records: nothing of them may reach an adapter or the operator's terminal.
        ReaderCase{"a command hidden in the address",
                   kRec1 + "Slave02\r\n1\rATZ0\r\n9600\r\nEVEN\r\nTwo\r\n", LINK_ABORTED, 1,
                   "Invalid: Bluetooth Address(Remote): "},
        ReaderCase{"15-digit address", "S\r\n00126F00AB34123\r\n230400\r\nodd\r\none\r\n",
                   LINK_ABORTED, 0, "Invalid: Bluetooth Address(Remote): "},
        ReaderCase{"escape sequence in a name",
                   kRec1 + "\x1b]0;x\x07\r\n00126F00AB35\r\n9600\r\nEVEN\r\nTwo\r\n", LINK_ABORTED,
                   1, "Invalid: Local Device Name: "}),
    [](const ::testing::TestParamInfo<ReaderCase>& param) {
      std::string name;
      for (const char* p = param.param.title; *p != '\0'; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      }
      return name;
    });

TEST_F(MultiPairStoreTest, FiftyRecordsFillTheListAndAFiftyFirstIsDropped) {
  session.link.debugLevel = 5;
  std::string fifty;
  auto address = [](int i) {
    char digits[13];
    std::snprintf(digits, sizeof digits, "00126F%06d", i);
    return std::string(digits);
  };
  for (int i = 0; i < 50; ++i) fifty += Record("S" + std::to_string(i), address(i));

  sandbox.WriteFile(fifty);
  EXPECT_EQ(ReadMultiPairList(session).code, LINK_OK);
  EXPECT_EQ(session.multiPair.count, 50);
  EXPECT_FALSE(output.HasEnding("Maximum number of slaves exceeded"));

  output.lines.clear();
  sandbox.WriteFile(fifty + Record("S50", address(50)) + Record("S51", address(51)));
  EXPECT_EQ(ReadMultiPairList(session).code, LINK_OK);
  EXPECT_EQ(session.multiPair.count, 50);
  EXPECT_STREQ(session.multiPair.entries[49].name, "S49");
  EXPECT_TRUE(output.HasEnding("] (33) Maximum number of slaves exceeded"));
  EXPECT_FALSE(output.Has("AdapterName=S51 AdapterAddress=" + address(51)));
}

TEST_F(MultiPairStoreTest, MissingFileTellsTheOperatorAndAborts) {
  session.link.debugLevel = 5;
  EXPECT_EQ(ReadMultiPairList(session).code, LINK_ABORTED);
  EXPECT_EQ(prompts.errors, 1);
  EXPECT_TRUE(output.HasEnding("] (80000000) Error opening MultiPair.ini"));
  EXPECT_FALSE(output.Has("Closing MultiPair.ini"));
}

TEST_F(MultiPairStoreTest, AFolderNamedLikeTheFileIsNotReadNorReplaced) {
  std::filesystem::create_directories(sandbox.FilePath());
  EXPECT_EQ(ReadMultiPairList(session).code, LINK_ABORTED);
  EXPECT_EQ(WriteMultiPairList(session).code, LINK_ABORTED);
  EXPECT_EQ(prompts.errors, 2);
  EXPECT_TRUE(std::filesystem::is_directory(sandbox.FilePath()));
}

TEST_F(MultiPairStoreTest, NoDocumentsFolderGivesStoreNoFolder) {
  // A folder that cannot be made, under a file. (Without HOME the home folder comes from the
  // password database, which a test must not write into.)
  std::ofstream(sandbox.Root() + "/file") << "";
  setenv("XDG_DOCUMENTS_DIR", (sandbox.Root() + "/file/Documents").c_str(), 1);
  EXPECT_EQ(ReadMultiPairList(session).code, STORE_NO_FOLDER);
  EXPECT_EQ(WriteMultiPairList(session).code, STORE_NO_FOLDER);
  EXPECT_EQ(prompts.errors, 2);
  // Neither tells more than the operator message: the writer traces nothing at all.
  EXPECT_EQ(output.lines, std::vector<std::string>{"Opening MultiPair.ini"});
}

TEST_F(MultiPairStoreTest, AnEntryThatCannotBeWrittenLeavesTheOldFile) {
  const std::string old = Record("Old", "111111111111");
  sandbox.WriteFile(old);
  struct Bad {
    const char* what;
    void (*spoil)(MultiPairEntry*);
  } bads[] = {
      {"baud index out of range", [](MultiPairEntry* e) { e->baud = 9; }},
      {"negative parity", [](MultiPairEntry* e) { e->parity = -1; }},
      {"line break in a name", [](MultiPairEntry* e) { e->name[2] = '\n'; }},
      {"unterminated address", [](MultiPairEntry* e) { std::memset(e->address, 'A', 16); }},
  };
  for (const Bad& bad : bads) {
    SetEntry(0, "Slave01", "00126F00AB34", 0, 0, 0);
    bad.spoil(&session.multiPair.entries[0]);
    session.multiPair.count = 1;
    EXPECT_EQ(WriteMultiPairList(session).code, LINK_ABORTED) << bad.what;
    EXPECT_EQ(sandbox.ReadFile().value_or("<none>"), old) << bad.what;
  }
  EXPECT_EQ(prompts.errors, 4);
}

TEST_F(MultiPairStoreTest, ALinkedFileIsReplacedWhereItPoints) {
  const std::string elsewhere = sandbox.Root() + "/synced";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::create_directories(sandbox.Documents());
  std::ofstream(elsewhere + "/pairs.ini") << "";
  std::filesystem::create_symlink(elsewhere + "/pairs.ini", sandbox.FilePath());

  SetEntry(0, "Slave01", "00126F00AB34", 0, 0, 0);
  session.multiPair.count = 1;
  ASSERT_EQ(WriteMultiPairList(session).code, LINK_OK);
  EXPECT_TRUE(std::filesystem::is_symlink(sandbox.FilePath()));
  EXPECT_EQ(sandbox.ReadFile().value_or("<none>"), Record("Slave01", "00126F00AB34"));
}

TEST_F(MultiPairStoreTest, ReaderWaitsOutAWriterAndWriterWaitsOutAReader) {
  const std::string old = Record("Old", "111111111111");
  sandbox.WriteFile(old);
  {
    ForeignLock writer(sandbox.FilePath(), LOCK_EX);
    ASSERT_TRUE(writer.Locked());
    const int64_t start = clock.NowMs();
    EXPECT_EQ(ReadMultiPairList(session).code, LINK_ABORTED);
    EXPECT_GE(clock.NowMs() - start, 1000);  // it waited before it gave up
    EXPECT_EQ(prompts.errors, 1);
  }
  {
    ForeignLock reader(sandbox.FilePath(), LOCK_SH);
    ASSERT_TRUE(reader.Locked());
    SetEntry(0, "New", "222222222222", 0, 0, 0);
    session.multiPair.count = 1;
    EXPECT_EQ(WriteMultiPairList(session).code, LINK_ABORTED);
    EXPECT_EQ(sandbox.ReadFile().value_or("<none>"), old);
    // Another reader is no obstacle to reading.
    EXPECT_EQ(ReadMultiPairList(session).code, LINK_OK);
    EXPECT_EQ(session.multiPair.count, 1);
  }
  SetEntry(0, "New", "222222222222", 0, 0, 0);
  session.multiPair.count = 1;
  EXPECT_EQ(WriteMultiPairList(session).code, LINK_OK);
  EXPECT_EQ(sandbox.ReadFile().value_or("<none>"), Record("New", "222222222222"));
}

// Writes the list while the new file cannot be renamed into place (EXDEV, as when the folder
// lay across two file systems); returns the status code.
int32_t WriteWithTheRenameFailing(AdapterSession& session) {
  RecordingReplaceSteps steps;
  steps.failAt = "rename MultiPair.ini";
  steps.failErrno = EXDEV;
  const ScopedFileReplaceSteps use(&steps);
  return WriteMultiPairList(session).code;
}

// The new file cannot take the old one's place: the write fails and says so, the old file
// stays whole and no temporary file is left behind.
TEST_F(MultiPairStoreTest, AFailedRenameIsAFailureAndLeavesTheOldFile) {
  const std::string old = Record("Old", "111111111111");
  sandbox.WriteFile(old);
  SetEntry(0, "New", "222222222222", 0, 0, 0);
  session.multiPair.count = 1;
  const int32_t status = WriteWithTheRenameFailing(session);
  EXPECT_EQ(status, LINK_ABORTED);
  EXPECT_EQ(prompts.errors, 1);
  EXPECT_EQ(sandbox.ReadFile().value_or("<none>"), old);
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(sandbox.Documents())) {
    names.push_back(item.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"MultiPair.ini"});
}

// Whatever cannot be written is handed to the operator with the path and the reason, in the
// file's own format; every read failure names the path and the reason too.
TEST_F(MultiPairStoreTest, FailuresNameThePathAndTheReasonAndAFailedWriteLosesNoRecord) {
  SetEntry(0, "Slave01", "00126F00AB34", 4, 0, 0);
  SetEntry(1, "Slave02", "00126F00AB35", 1, 2, 1);
  session.multiPair.count = 2;
  EXPECT_EQ(WriteWithTheRenameFailing(session), LINK_ABORTED);
  ASSERT_EQ(prompts.problems.size(), 1u);
  const std::string& written = prompts.problems[0];
  EXPECT_NE(written.find("cannot write " + sandbox.FilePath() +
                         ": renaming the new file: " + std::strerror(EXDEV)),
            std::string::npos)
      << written;
  EXPECT_TRUE(
      written.ends_with("\nSlave01\r\n00126F00AB34\r\n115200\r\nNONE\r\nOne\r\n"
                        "Slave02\r\n00126F00AB35\r\n9600\r\nEVEN\r\nTwo\r\n"))
      << written;
  EXPECT_EQ(prompts.errors, 1);

  // A record the writer refuses is still shown, its control characters visible.
  prompts.problems.clear();
  session.multiPair.entries[1].name[0] = '\x1b';
  EXPECT_EQ(WriteMultiPairList(session).code, LINK_ABORTED);
  ASSERT_EQ(prompts.problems.size(), 1u);
  EXPECT_NE(prompts.problems[0].find("\\x1Blave02\r\n"), std::string::npos) << prompts.problems[0];

  struct ReadCase {
    const char* title;
    std::string bytes;  // "" with missing: no file
    bool missing;
    int32_t result;
    std::string told;  // what the problem says after the path
  } const reads[] = {
      {"missing file", "", true, LINK_ABORTED, std::strerror(ENOENT)},
      {"record cut short", kRec1 + "Slave02\r\n00126F00AB35\r\n9600\r\n", false, LINK_OK,
       ": the file ends inside record 2 (line 9, the parity, is missing)"},
      {"invalid address", kRec1 + "Slave02\r\n00126F00AB3\r\n9600\r\nEVEN\r\nTwo\r\n", false,
       LINK_ABORTED, ": invalid record 2: line 7, the address, is not valid"},
  };
  for (const ReadCase& c : reads) {
    SCOPED_TRACE(c.title);
    prompts.problems.clear();
    std::filesystem::remove(sandbox.FilePath());
    if (!c.missing) sandbox.WriteFile(c.bytes);
    EXPECT_EQ(ReadMultiPairList(session).code, c.result);
    ASSERT_EQ(prompts.problems.size(), 1u);
    EXPECT_NE(prompts.problems[0].find(sandbox.FilePath()), std::string::npos)
        << prompts.problems[0];
    EXPECT_TRUE(prompts.problems[0].find(c.told) != std::string::npos) << prompts.problems[0];
  }
}

// A MultiPair.ini that is a symbolic link is written through only to the user's own regular
// file inside the home folder; anything else is refused and left as it was.
TEST_F(MultiPairStoreTest, ALinkOutOfTheUsersOwnFilesIsRefused) {
  TempFolder outside("outside-home");
  ASSERT_FALSE(outside.Path().empty());
  const std::string system = (outside / "passwd").string();
  std::ofstream(system) << "root:x:0:0\n";
  const std::string owned = sandbox.Root() + "/owned-by-another.ini";
  std::ofstream(owned) << "old";
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(owned.c_str(), 65534, 65534), 0);
  }

  struct Case {
    const char* title;
    std::string target;
    const char* reason;
  };
  std::vector<Case> cases = {
      {"a file outside the home folder", system, "outside the home folder"},
      {"a folder", sandbox.Root(), "not a regular file"},
      {"a missing file", sandbox.Root() + "/none.ini", "does not exist"},
      {"a device", "/dev/null", "not a regular file"},
  };
  if (root) cases.push_back({"another user's file", owned, "another user owns"});
  std::filesystem::create_directories(sandbox.Documents());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    prompts.problems.clear();
    std::filesystem::remove(sandbox.FilePath());
    std::filesystem::create_symlink(c.target, sandbox.FilePath());
    SetEntry(0, "Slave01", "00126F00AB34", 0, 0, 0);
    session.multiPair.count = 1;
    EXPECT_EQ(WriteMultiPairList(session).code, LINK_ABORTED);
    EXPECT_TRUE(std::filesystem::is_symlink(sandbox.FilePath()));
    ASSERT_EQ(prompts.problems.size(), 1u);
    EXPECT_NE(prompts.problems[0].find(c.reason), std::string::npos) << prompts.problems[0];
  }
  std::ifstream in(system);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "root:x:0:0\n");
  EXPECT_FALSE(std::filesystem::exists(sandbox.Root() + "/none.ini"));
  std::ifstream other(owned);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "old");
}

// A front end that counts its PumpMessages calls and aborts at the n-th.
class AbortingPump final : public FrontEnd {
 public:
  AbortingPump(AdapterSession& session, int n) : session_(session), n_(n) {}
  void Output(const char*, bool) override {}
  void PumpMessages() override {
    if (++pumps == n_) session_.link.abortRequested = 1;
  }
  int pumps = 0;

 private:
  AdapterSession& session_;
  int n_;
};

// The lock wait keeps the front end's events flowing and ends when the operator aborts,
// without telling the operator that the file could not be opened.
TEST_F(MultiPairStoreTest, AnAbortEndsTheLockWaitQuietly) {
  sandbox.WriteFile(Record("Old", "111111111111"));
  ForeignLock writer(sandbox.FilePath(), LOCK_EX);
  ASSERT_TRUE(writer.Locked());
  AbortingPump pump(session, 5);
  session.frontEnd = &pump;
  const int64_t start = clock.NowMs();
  EXPECT_EQ(ReadMultiPairList(session).code, LINK_ABORTED);
  EXPECT_EQ(pump.pumps, 5);  // one per 20 ms step, the abort seen at the next step
  EXPECT_EQ(clock.NowMs() - start, 5 * 20);
  EXPECT_EQ(prompts.errors, 0);
}

// An abort while either side waits for another program's lock ends the wait at the next poll
// step: the list is not read (which leaves the operation without its list: a store failure),
// the old file is not replaced (the operation counts as aborted), and no message box asks the
// operator to acknowledge an error. The writer still hands the records it was to write to the
// operator (their slaves are programmed by then).
TEST_F(MultiPairStoreTest, AnAbortEndsEitherLockWait) {
  struct Case {
    const char* name;
    OperationStatus (*call)(AdapterSession&);
    int lock;  // the other program's lock
    Outcome outcome;
    std::size_t problems;
  } const cases[] = {
      {"reading", [](AdapterSession& s) { return ReadMultiPairList(s); }, LOCK_EX,
       Outcome::kStoreCannotRead, 0},
      {"writing, another program reading", WriteMultiPairList, LOCK_SH, Outcome::kAborted, 1},
      {"writing, another program writing", WriteMultiPairList, LOCK_EX, Outcome::kAborted, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string old = Record("Old", "111111111111");
    sandbox.WriteFile(old);
    AdapterSession waiting{nullptr, &prompts};
    prompts.errors = 0;
    prompts.problems.clear();
    SetEntry(0, "New", "222222222222", 0, 0, 0);
    waiting.multiPair = session.multiPair;
    waiting.multiPair.count = 1;
    ForeignLock other(sandbox.FilePath(), c.lock);
    ASSERT_TRUE(other.Locked());
    AbortingPump pump(waiting, 5);
    waiting.frontEnd = &pump;
    const int64_t start = clock.NowMs();
    const OperationStatus result = c.call(waiting);
    EXPECT_EQ(result.code, LINK_ABORTED);
    EXPECT_EQ(pump.pumps, 5);
    EXPECT_EQ(clock.NowMs() - start, 5 * 20);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(prompts.errors, 0);
    ASSERT_EQ(prompts.problems.size(), c.problems);
    if (c.problems > 0) {
      EXPECT_NE(prompts.problems[0].find("ended while waiting for another program's lock"),
                std::string::npos)
          << prompts.problems[0];
      EXPECT_TRUE(prompts.problems[0].ends_with(Record("New", "222222222222")))
          << prompts.problems[0];
    }
    EXPECT_EQ(sandbox.ReadFile().value_or("<none>"), old);
  }
}

// A MultiPair.ini whose read fails part way (an I/O error of the disk) is a store failure that
// names the path and the reason; nothing of it is taken. The kernel's memory file of this
// process reads EIO at its start, which no permission can bring about for root.
TEST_F(MultiPairStoreTest, AReadErrorIsAStoreFailureThatSaysWhy) {
  std::filesystem::create_directories(sandbox.Documents());
  std::filesystem::create_symlink("/proc/self/mem", sandbox.FilePath());
  session.link.debugLevel = 5;
  session.multiPair.count = 3;
  const OperationStatus result = ReadMultiPairList(session);
  EXPECT_EQ(result.code, LINK_ABORTED);
  EXPECT_EQ(session.multiPair.count, 0);
  EXPECT_EQ(result.outcome, Outcome::kStoreCannotRead);
  ASSERT_EQ(prompts.problems.size(), 1u);
  EXPECT_EQ(prompts.problems[0], "cannot read " + sandbox.FilePath() + ": " + std::strerror(EIO));
  EXPECT_TRUE(output.HasEnding("] (80000000) Error reading MultiPair.ini"));
}

TEST_F(MultiPairStoreTest, WriterKeepsTheModeOfTheOldFile) {
  sandbox.WriteFile("");
  ASSERT_EQ(chmod(sandbox.FilePath().c_str(), 0640), 0);
  ASSERT_EQ(WriteMultiPairList(session).code, LINK_OK);
  struct stat info {};
  ASSERT_EQ(stat(sandbox.FilePath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The documents folder.
class DocumentsFolderTest : public ::testing::Test {
 protected:
  DocumentsSandbox sandbox;
};

TEST_F(DocumentsFolderTest, FollowsTheXdgRulesAndCreatesTheFolder) {
  std::string path;
  // Default: $HOME/Documents, created.
  ASSERT_EQ(DocumentsFolder(&path), LINK_OK);
  EXPECT_EQ(path, sandbox.Root() + "/Documents");
  EXPECT_TRUE(std::filesystem::is_directory(path));

  // The user-dirs.dirs entry, with $HOME expanded.
  std::filesystem::create_directories(sandbox.Root() + "/.config");
  std::ofstream(sandbox.Root() + "/.config/user-dirs.dirs")
      << "# written by a tool\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Papers/Mine\"\n";
  ASSERT_EQ(DocumentsFolder(&path), LINK_OK);
  EXPECT_EQ(path, sandbox.Root() + "/Papers/Mine");
  EXPECT_TRUE(std::filesystem::is_directory(path));

  // The environment variable wins; a relative one is ignored.
  setenv("XDG_DOCUMENTS_DIR", (sandbox.Root() + "/Env/").c_str(), 1);
  ASSERT_EQ(DocumentsFolder(&path), LINK_OK);
  EXPECT_EQ(path, sandbox.Root() + "/Env");
  setenv("XDG_DOCUMENTS_DIR", "relative/docs", 1);
  ASSERT_EQ(DocumentsFolder(&path), LINK_OK);
  EXPECT_EQ(path, sandbox.Root() + "/Papers/Mine");
}

TEST_F(DocumentsFolderTest, AnUncreatableFolderIsNoFolder) {
  // A file where the folder should be.
  std::string path = "unchanged";
  std::ofstream(sandbox.Root() + "/Documents") << "not a folder";
  EXPECT_EQ(DocumentsFolder(&path), STORE_NO_FOLDER);
  EXPECT_EQ(path, "unchanged");
}

TEST(UserDirsParsing, TakesTheDocumentsEntry) {
  struct {
    const char* text;
    const char* home;
    const char* expected;
  } cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/h", "/h/Documents"},
      {"XDG_DOCUMENTS_DIR=\"${HOME}/Dokumente\"\r\n", "/h", "/h/Dokumente"},
      {"  XDG_DOCUMENTS_DIR = \"/srv/docs\"", "/h", "/srv/docs"},
      {"#XDG_DOCUMENTS_DIR=\"/commented\"\n", "/h", ""},
      {"XDG_DOCUMENTS_DIR=/unquoted\n", "/h", ""},
      {"XDG_DOCUMENTS_DIR=\"relative\"\n", "/h", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", "/h", ""},
      {"XDG_DOCUMENTS_DIRS=\"/other\"\n", "/h", ""},
      {"XDG_DOCUMENTS_DIR=\"/first\"\nXDG_DOCUMENTS_DIR=\"/second\"\n", "/h", "/second"},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/h", "/h"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseUserDirsDocuments(c.text, c.home), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace tarnwick::test
