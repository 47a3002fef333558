// Command-line options: what each word records, and the message of every rejection.
#include "option_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_settings.h"
#include "console_entry.h"
#include "core_fixture.h"
#include "exit_status.h"
#include "front_end.h"
#include "link_state.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

using OptionParserTest = tarnwick::test::CoreRecordsTest;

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
    ResetAdapterSettings();
    EXPECT_EQ(ParseOption(c.word), LINK_OK) << c.word;
    EXPECT_EQ(AdapterSettings[c.row].current, c.index) << c.word;
    EXPECT_TRUE(IsSettingChosen(c.row)) << c.word;
  }
  EXPECT_TRUE(output.Lines().empty());
}

TEST_F(OptionParserTest, TextOptionsAreStoredAsWritten) {
  EXPECT_EQ(ParseOption("-d004362344333"), LINK_OK);
  EXPECT_EQ(ParseOption("-dABCDEFabcdef"), LINK_OK);
  EXPECT_EQ(std::string(remoteCommand), "D=ABCDEFabcdef");
  EXPECT_EQ(AdapterSettings[ROW_D].current, 0);
  EXPECT_EQ(ParseOption("-nSixteen chars 16"), LINK_OK);
  EXPECT_EQ(std::string(nameCommand), "N=Sixteen chars 16");
  EXPECT_EQ(ParseOption("-pabcd"), LINK_OK);
  EXPECT_EQ(std::string(pinCommand), "P=abcd");
  EXPECT_EQ(ParseOption("-p12345678"), LINK_OK);
  EXPECT_EQ(std::string(pinCommand), "P=12345678");
  for (int row : {ROW_D, ROW_N, ROW_P}) EXPECT_TRUE(IsSettingChosen(row));
  EXPECT_TRUE(output.Lines().empty());
}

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
    output.Clear();
    EXPECT_EQ(ParseOption(c.word), TRACE_REJECTED_INPUT) << c.word;
    EXPECT_EQ(output.Lines(), std::vector<std::string>{c.message}) << c.word;
  }
}

// A control character in a value would split the AT command (a CR ends it and starts another)
// or be stored in the adapter: the value is invalid, with the option's own message, and the
// row keeps what it had.
TEST_F(OptionParserTest, ValuesHoldingAControlCharacterAreInvalid) {
  constexpr char kName[] = "Invalid Name (Must be 1-16 characters)";
  constexpr char kPin[] = "Invalid PIN (Must be 4-8 characters)";
  struct Case {
    std::string word;
    const char* message;
    int row;
  };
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
    ResetAdapterSettings();
    output.Clear();
    EXPECT_EQ(ParseOption(c.word.c_str()), TRACE_REJECTED_INPUT);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{c.message});
    EXPECT_FALSE(IsSettingChosen(c.row));
  }
  EXPECT_EQ(std::string(nameCommand).find('\r'), std::string::npos);
  EXPECT_EQ(std::string(pinCommand).find('\r'), std::string::npos);

  // The console ends with the invalid-option status before it opens any port.
  ResetAdapterSettings();
  std::string program = "TarnwickCL";
  std::string option = "-nab\rATZ0";
  std::string com = "COM1";
  std::string command = "program";
  char* argv[] = {program.data(), option.data(), com.data(), command.data(), nullptr};
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunConsole(4, argv), EXIT_STATUS_INVALID_OPTION);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Invalid Name (Must be 1-16 characters)"), std::string::npos) << printed;
}

TEST_F(OptionParserTest, DebugLevelReadsALeadingDecimalNumber) {
  struct Case {
    const char* word;
    int level;
  };
  for (const Case& c : {Case{"-z5", 5}, Case{"-z10", 10}, Case{"-z", 0}, Case{"-zabc", 0},
                        Case{"-z 7x", 7}, Case{"-z-3", -3}, Case{"-z99999999999", 2147483647}}) {
    EXPECT_EQ(ParseOption(c.word), LINK_OK) << c.word;
    EXPECT_EQ(LinkState.debugLevel, c.level) << c.word;
  }
}

TEST_F(OptionParserTest, TheLastOptionForARowWins) {
  ParseOption("-l9600");
  ParseOption("-l19200");
  EXPECT_EQ(AdapterSettings[ROW_L].current, 0);
}

// One row for each status an operation can end with, and the order in which the causes
// decide when several apply.
TEST(ExitStatusTest, OneStatusForEachClassOfOutcome) {
  struct Case {
    const char* name;
    OperationOutcome outcome;
    int exitStatus;
  };
  const Case cases[] = {
      {"success", {.status = LINK_OK}, 0},
      {"success after the device went", {.status = LINK_OK, .deviceGone = true}, 0},
      {"no echo, no OK, no reply", {.status = LINK_FAILED}, 3},
      {"a port setting refused", {.status = TRACE_PORT_ERROR + 22}, 3},
      {"remote address missing", {.status = TRACE_REJECTED_INPUT}, 3},
      {"search found nothing", {.status = LINK_NO_ADAPTER}, 4},
      {"reset found nothing", {.status = LINK_FAILED, .noAdapter = true}, 4},
      {"device gone", {.status = LINK_FAILED, .deviceGone = true}, 6},
      {"gone beats no adapter", {.status = LINK_FAILED, .noAdapter = true, .deviceGone = true}, 6},
      {"MultiPair.ini", {.status = LINK_ABORTED, .multiPairFileFailed = true}, 7},
      {"no documents folder", {.status = STORE_NO_FOLDER}, 7},
      {"file error, then end of input",
       {.status = LINK_ABORTED, .multiPairFileFailed = true, .cancelled = true},
       7},
      {"connect name", {.status = TRACE_REJECTED_INPUT, .connectNameRejected = true}, 8},
      {"cancelled", {.status = LINK_ABORTED, .cancelled = true}, 9},
      {"cancelled the reset of a search",
       {.status = LINK_ABORTED, .noAdapter = true, .cancelled = true},
       9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OperationExitStatus(c.outcome), c.exitStatus) << c.name;
  }
}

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
