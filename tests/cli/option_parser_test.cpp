// SPDX-License-Identifier: MIT
// Command-line options: what each word records, and the message of every rejection.
#include "option_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "console_entry.h"
#include "core_fixture.h"
#include "exit_status.h"
#include "front_end.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

using OptionParserTest = tarnwick::test::CoreRecordsTest;

// Each word is parsed into a freshly reset table and must pick the given index in its row. The
// value is matched in any case, as -mEven, -meven and -mEVEN all give 2. The index follows the
// row's own order: -oenabled gives 0 while -cenabled gives 1.
TEST_F(OptionParserTest, EnumeratedOptionsChooseTheMatchingValue) {
  struct Case {
    const char* word;
    int row;
    int index;
  };
  for (const Case& c :
       {Case{"-l38400", ROW_L, 2}, Case{"-l9600", ROW_L, 1}, Case{"-l1200", ROW_L, 6},
        Case{"-l230400", ROW_L, 8}, Case{"-mEven", ROW_M, 2}, Case{"-meven", ROW_M, 2},
        Case{"-mEVEN", ROW_M, 2}, Case{"-mnone", ROW_M, 0}, Case{"-kTwo", ROW_K, 1},
        Case{"-cenabled", ROW_C, 1}, Case{"-xdisabled", ROW_X, 0}, Case{"-oenabled", ROW_O, 0},
        Case{"-odisabled", ROW_O, 1}, Case{"-rmaster", ROW_R, 0}, Case{"-rSLAVE", ROW_R, 1}}) {
    // Without the reset, IsSettingChosen could still be true from an earlier case, and the check
    // below would prove nothing about this word.
    session.settings.Reset();
    EXPECT_EQ(ParseOption(session, c.word), LINK_OK) << c.word;
    EXPECT_EQ(session.settings[c.row].current, c.index) << c.word;
    EXPECT_TRUE(IsSettingChosen(session.settings, c.row)) << c.word;
  }
  // An accepted option prints nothing; only rejections write a line.
  EXPECT_TRUE(output.Lines().empty());
}

TEST_F(OptionParserTest, TextOptionsAreStoredAsWritten) {
  // The second -d replaces the first: only the last address is kept, prefixed "D=". The row's
  // current index stays 0 because text rows keep their value in the command buffer, not in the
  // index.
  EXPECT_EQ(ParseOption(session, "-d004362344333"), LINK_OK);
  EXPECT_EQ(ParseOption(session, "-dABCDEFabcdef"), LINK_OK);
  EXPECT_EQ(std::string(session.settings.remoteCommand), "D=ABCDEFabcdef");
  EXPECT_EQ(session.settings[ROW_D].current, 0);
  // "Sixteen chars 16" is exactly 16 characters, the longest name accepted. Here "abcd" (4) and
  // "12345678" (8) are the shortest and longest PINs.
  EXPECT_EQ(ParseOption(session, "-nSixteen chars 16"), LINK_OK);
  EXPECT_EQ(std::string(session.settings.nameCommand), "N=Sixteen chars 16");
  EXPECT_EQ(ParseOption(session, "-pabcd"), LINK_OK);
  EXPECT_EQ(std::string(session.settings.pinCommand), "P=abcd");
  EXPECT_EQ(ParseOption(session, "-p12345678"), LINK_OK);
  EXPECT_EQ(std::string(session.settings.pinCommand), "P=12345678");
  for (int row : {ROW_D, ROW_N, ROW_P}) EXPECT_TRUE(IsSettingChosen(session.settings, row));
  EXPECT_TRUE(output.Lines().empty());
}

// Each rejection must return TRACE_REJECTED_INPUT and print exactly one line, compared as a whole
// string. The cases sit on both sides of each length limit: an address of 11 or 13 characters, a
// name of 0 or 17, a PIN of 3 or 9. Option letters are case-sensitive, so -L9600 is an unknown
// argument although -l9600 is valid.
TEST_F(OptionParserTest, InvalidOptionsReportTheirMessage) {
  struct Case {
    const char* word;
    const char* message;
  };
  for (const Case& c : {
           Case{"-l23040", "Invalid Baudrate"},
           Case{"-lBAUD", "Invalid Baudrate"},
           Case{"-l", "Invalid Baudrate"},
           Case{"-mmark", "Invalid Parity"},
           Case{"-xdisbled", "Invalid Escape Mode"},
           Case{"-kthree", "Invalid Stopbit"},
           Case{"-cmaybe", "Invalid Flow control"},
           Case{"-oon", "Invalid Autoconnect"},
           Case{"-r", "Invalid Role"},
           Case{"-d00436234433", "Remote address must be 12 characters)"},
           Case{"-d0043623443331", "Remote address must be 12 characters)"},
           Case{"-d00436234433G", "Remote address must be 12 hexadecimal digits)"},
           Case{"-n", "Invalid Name (Must be 1-16 characters)"},
           Case{"-n12345678901234567", "Invalid Name (Must be 1-16 characters)"},
           Case{"-p123", "Invalid PIN (Must be 4-8 characters)"},
           Case{"-p123456789", "Invalid PIN (Must be 4-8 characters)"},
           Case{"-L9600", "Invalid Argument"},
           Case{"-q1", "Invalid Argument"},
           Case{"-", "Invalid Argument"},
       }) {
    // Clearing before each case makes the single-line check see only that word's message.
    output.Clear();
    EXPECT_EQ(ParseOption(session, c.word), TRACE_REJECTED_INPUT) << c.word;
    EXPECT_EQ(output.Lines(), std::vector<std::string>{c.message}) << c.word;
  }
}

// A control character in a value would split the AT command (a CR ends it and starts another)
// or be stored in the adapter: the value is invalid, with the option's own message, and the
// row keeps what it had.
TEST_F(OptionParserTest, ValuesHoldingAControlCharacterAreInvalid) {
  // Length alone does not decide here: "-n\r" is one character, inside 1-16, yet it is rejected.
  // DEL (0x7f) counts as a control character too.
  constexpr char kName[] = "Invalid Name (Must be 1-16 characters)";
  constexpr char kPin[] = "Invalid PIN (Must be 4-8 characters)";
  struct Case {
    std::string word;
    const char* message;
    int row;
  };
  // The PIN case is written as two literals because "\x1b1234" would be read as one long hex
  // escape, not as ESC followed by 1234.
  const Case cases[] = {
      {"-nab\rATZ0", kName, ROW_N},
      {"-nab\nATR1", kName, ROW_N},
      {"-n\x1b[31mred", kName, ROW_N},
      {"-nSlave\t01", kName, ROW_N},
      {"-nSlave\x7f", kName, ROW_N},
      {"-n\r", kName, ROW_N},
      {"-p12\rATZ0", kPin, ROW_P},
      {"-p1234\n", kPin, ROW_P},
      {"-p\x1b"
       "1234",
       kPin, ROW_P},
      {"-d00126F\r0AB34", "Remote address must be 12 hexadecimal digits)", ROW_D},
      {"-mnone\r", "Invalid Parity", ROW_M},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // After the reset, IsSettingChosen staying false shows that a rejected word chose nothing for
    // its row.
    session.settings.Reset();
    output.Clear();
    EXPECT_EQ(ParseOption(session, c.word.c_str()), TRACE_REJECTED_INPUT);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{c.message});
    EXPECT_FALSE(IsSettingChosen(session.settings, c.row));
  }
  // Over all the cases, no CR ever reached the stored name or PIN commands.
  EXPECT_EQ(std::string(session.settings.nameCommand).find('\r'), std::string::npos);
  EXPECT_EQ(std::string(session.settings.pinCommand).find('\r'), std::string::npos);

  // The console ends with the invalid-option status before it opens any port.
  session.settings.Reset();
  // The words are held in std::string so data() gives the writable char* that a main-style argv
  // needs. argc is 4: the program name plus three words, and nullptr ends the array.
  std::string program = "TarnwickCL";
  std::string option = "-nab\rATZ0";
  std::string com = "COM1";
  std::string command = "program";
  char* argv[] = {program.data(), option.data(), com.data(), command.data(), nullptr};
  ::testing::internal::CaptureStdout();
  // The invalid option is reported on standard output before the console reaches COM1 or the
  // program command.
  EXPECT_EQ(RunConsole(4, argv).status, EXIT_STATUS_INVALID_OPTION);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Invalid Name (Must be 1-16 characters)"), std::string::npos) << printed;
}

// Only a leading decimal number is read. An empty or non-numeric value gives 0, leading space is
// skipped ("-z 7x" gives 7), a minus sign is kept, and a value past int's range stops at
// 2147483647.
TEST_F(OptionParserTest, DebugLevelReadsALeadingDecimalNumber) {
  struct Case {
    const char* word;
    int level;
  };
  for (const Case& c : {Case{"-z5", 5}, Case{"-z10", 10}, Case{"-z", 0}, Case{"-zabc", 0},
                        Case{"-z 7x", 7}, Case{"-z-3", -3}, Case{"-z99999999999", 2147483647}}) {
    EXPECT_EQ(ParseOption(session, c.word), LINK_OK) << c.word;
    EXPECT_EQ(session.link.debugLevel, c.level) << c.word;
  }
}

TEST_F(OptionParserTest, TheLastOptionForARowWins) {
  ParseOption(session, "-l9600");
  ParseOption(session, "-l19200");
  // In row L, -l19200 is index 0, so the later word has replaced the index 1 that -l9600 set.
  EXPECT_EQ(session.settings[ROW_L].current, 0);
}

// One row for each way an operation can end: the outcome decides, whatever the code.
TEST(ExitStatusTest, OneStatusForEachClassOfOutcome) {
  struct Case {
    const char* name;
    OperationStatus status;
    int exitStatus;
  };
  // Only outcome and code vary. osError is 0 and the detail and unwritten parts are empty, so
  // neither can affect the result.
  const auto ended = [](Outcome outcome, int32_t code) {
    return OperationStatus{
        .outcome = outcome, .code = code, .osError = 0, .detail = {}, .unwritten = {}};
  };
  // The pairs show the code does not decide. TRACE_REJECTED_INPUT gives 3 under kFailed but 8
  // under kRejectedInput, code 2 under kFailed is still 3, and kAborted with code 1 is still 9.
  const Case cases[] = {
      {"success", ended(Outcome::kOk, LINK_OK), 0},
      {"no echo, no OK, no reply", ended(Outcome::kFailed, LINK_FAILED), 3},
      {"a port setting refused", ended(Outcome::kFailed, TRACE_PORT_ERROR + 22), 3},
      {"a failure with the rejected-input code", ended(Outcome::kFailed, TRACE_REJECTED_INPUT), 3},
      {"remote address missing", ended(Outcome::kRejectedInput, TRACE_REJECTED_INPUT), 8},
      {"search found nothing", ended(Outcome::kNoAdapter, LINK_NO_ADAPTER), 4},
      {"reset found nothing", ended(Outcome::kNoAdapter, LINK_FAILED), 4},
      {"no adapter although the number is ENOENT's", ended(Outcome::kFailed, 2), 3},
      {"device gone", ended(Outcome::kDeviceGone, LINK_FAILED), 6},
      {"MultiPair.ini unreadable", ended(Outcome::kStoreCannotRead, LINK_ABORTED), 7},
      {"MultiPair.ini not written", ended(Outcome::kStoreCannotWrite, LINK_ABORTED), 7},
      {"MultiPair.ini invalid", ended(Outcome::kStoreInvalidFile, LINK_ABORTED), 7},
      {"no documents folder", ended(Outcome::kStoreNoFolder, STORE_NO_FOLDER), 7},
      {"file error before the connect name", ended(Outcome::kStoreCannotRead, LINK_ABORTED), 7},
      {"connect name missing from a file cut short",
       ended(Outcome::kStoreInvalidFile, TRACE_REJECTED_INPUT), 7},
      {"connect name", ended(Outcome::kRejectedInput, TRACE_REJECTED_INPUT), 8},
      {"cancelled", ended(Outcome::kAborted, LINK_ABORTED), 9},
      {"cancelled with ProgramDevice's 1", ended(Outcome::kAborted, 1), 9},
      {"programmed but not verified", ended(Outcome::kNotVerified, LINK_FAILED), 11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OperationExitStatus(c.status), c.exitStatus) << c.name;
  }
}

// The name is cut after the last backslash, slash or drive colon, then at the first dot ("a.b.exe"
// gives "a"). A single leading backslash with nothing before it is kept as part of the name.
TEST(BannerNameTest, DropsTheDirectoryAndEverythingFromTheFirstDot) {
  struct Case {
    const char* invokedAs;
    const char* name;
  };
  for (const Case& c :
       {Case{"C:\\tools\\TarnwickCL.exe", "TarnwickCL"}, Case{"a.b.exe", "a"},
        Case{"./build/bin/TarnwickCL", "TarnwickCL"}, Case{"/usr/bin/TarnwickCL", "TarnwickCL"},
        Case{"D:TarnwickCL", "TarnwickCL"}, Case{"\\TarnwickCL", "\\TarnwickCL"},
        Case{"TarnwickCL", "TarnwickCL"}}) {
    EXPECT_EQ(BannerName(c.invokedAs), c.name) << c.invokedAs;
  }
}

}  // namespace
}  // namespace tarnwick::test
