// SPDX-License-Identifier: MIT
// The read-back after programming: one row's comparison, and the rows programmed read back
// from an adapter that holds them, keeps an old value, has gone silent or has gone.
#include "read_back.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "core_fixture.h"
#include "programming.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

using ::testing::ElementsAre;

using ReadBackComparison = CoreRecordsTest;

TEST_F(ReadBackComparison, EachKindOfRow) {
  struct Case {
    const char* name;
    int row;
    int index;          // enumerated rows
    const char* text;   // rows D, N and P
    const char* reply;  // nullptr: not read
    const char* value;
    bool same;
  };
  const Case cases[] = {
      {"baud as sent", ROW_L, 4, nullptr, "5", "115200", true},
      {"baud kept", ROW_L, 4, nullptr, "2", "19200", false},
      {"1200 by its sign", ROW_L, 6, nullptr, "*", "1200", true},
      {"a text for a value", ROW_M, 2, nullptr, "ERROR", "ERROR", false},
      {"a text that starts like a value", ROW_L, 6, nullptr, "*ERR", "*ERR", false},
      {"a digit of no value", ROW_R, 0, nullptr, "3", "3", false},
      {"address in another case", ROW_D, 0, "00126f00ab34", "00126F00AB34", "00126F00AB34", true},
      {"address differs", ROW_D, 0, "00126F00AB34", "00126F00AB35", "00126F00AB35", false},
      {"address cut short", ROW_D, 0, "00126F00AB34", "00126F00AB3", "00126F00AB3", false},
      {"name as sent", ROW_N, 0, "Kitchen", "Kitchen", "Kitchen", true},
      {"name in another case", ROW_N, 0, "Kitchen", "kitchen", "kitchen", false},
      {"PIN not read", ROW_P, 0, "4321", nullptr, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.settings.Reset();
    if (c.text != nullptr) {
      ChooseSettingText(session.settings, c.row, c.text);
    } else {
      ChooseSettingValue(session.settings, c.row, c.index);
    }
    const ReadBackRow row = CompareReadBack(session.settings, c.row, c.reply);
    EXPECT_EQ(row.row, c.row);
    EXPECT_EQ(row.sent, c.text != nullptr ? std::string(c.text)
                                          : session.settings[c.row].values[c.index].label);
    EXPECT_EQ(row.read, c.reply != nullptr);
    EXPECT_EQ(row.value, c.value);
    EXPECT_EQ(row.same, c.same);
  }
}

// The query lines an adapter received from its n-th line on.
std::vector<std::string> CommandsFrom(CoreFixture& f, std::size_t n) {
  const std::vector<std::string> all = f.Commands();
  return n < all.size() ? std::vector<std::string>(all.begin() + static_cast<long>(n), all.end())
                        : std::vector<std::string>{};
}

TEST(VerifyProgramming, AnAdapterThatHoldsWhatWasSent) {
  CoreFixture f(SimAdapterConfig{.baud = 9600});
  ChooseSettingValue(f.session.settings, ROW_L, 4);
  ChooseSettingText(f.session.settings, ROW_N, "Slave01");
  ChooseSettingText(f.session.settings, ROW_P, "4321");
  const OperationResult programming = ProgramDevice(f.session);
  ASSERT_EQ(programming.status.code, LINK_OK);
  const std::size_t programmed = f.Commands().size();
  f.output.Clear();

  ReadBackReport report;
  const OperationStatus verified = VerifyProgramming(f.session, programming.programmed, &report);
  EXPECT_EQ(verified.code, LINK_OK);
  EXPECT_TRUE(report.Verified());
  EXPECT_TRUE(verified.Ok());
  // Found at once where the programming left it, then each row asked for once.
  EXPECT_THAT(CommandsFrom(f, programmed), ElementsAre("AT", "ATL?", "ATN?", "ATP?"));
  ASSERT_EQ(report.rows.size(), 3u);
  EXPECT_EQ(report.rows[0].value, "115200");
  EXPECT_EQ(report.rows[1].value, "Slave01");
  // Nothing a person reads: the listing of the status query is not repeated.
  EXPECT_TRUE(f.output.Lines().empty());
}

// Each row was acknowledged; the adapter kept the value of one. A kept baud rate leaves the
// adapter where it was: the read-back finds it there by the search.
TEST(VerifyProgramming, AnAdapterThatKeepsAnOldValue) {
  struct Case {
    const char* keeps;
    int row;
    const char* value;
  };
  const Case cases[] = {
      {"L", ROW_L, "19200"},
      {"N", ROW_N, "Worn"},
      {"X", ROW_X, "Enabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keeps);
    CoreFixture f(SimAdapterConfig{.name = "Worn", .keepsOld = c.keeps});
    ChooseSettingValue(f.session.settings, ROW_L, 4);  // the last row that moves the port
    ChooseSettingText(f.session.settings, ROW_N, "Slave01");
    ChooseSettingValue(f.session.settings, ROW_X, 0);
    if (c.row == ROW_L) {
      ClearSettingChosen(f.session.settings, ROW_N);  // no command after the kept baud rate
      ClearSettingChosen(f.session.settings, ROW_X);
    }
    const OperationResult programming = ProgramDevice(f.session);
    ASSERT_EQ(programming.status.code, LINK_OK);

    ReadBackReport report;
    const OperationStatus status = VerifyProgramming(f.session, programming.programmed, &report);
    EXPECT_EQ(status.code, LINK_FAILED);
    EXPECT_EQ(status.outcome, Outcome::kNotVerified);
    EXPECT_FALSE(report.Verified());
    EXPECT_TRUE(report.answered);
    for (const ReadBackRow& row : report.rows) {
      EXPECT_EQ(row.same, row.row != c.row) << row.row;
      if (row.row == c.row) {
        EXPECT_EQ(row.value, c.value);
      }
    }
  }
}

TEST(VerifyProgramming, NothingProgrammedIsNothingToReadBack) {
  CoreFixture f(SimAdapterConfig{});
  const OperationResult programming = ProgramDevice(f.session);
  ASSERT_EQ(programming.status.code, LINK_OK);
  const std::size_t programmed = f.Commands().size();
  ReadBackReport report;
  EXPECT_EQ(VerifyProgramming(f.session, programming.programmed, &report).code, LINK_OK);
  EXPECT_TRUE(report.Verified());
  EXPECT_TRUE(report.rows.empty());
  EXPECT_EQ(f.Commands().size(), programmed);
}

// Rows C, K, M and X on the oldest firmware are left out of the programming, noted as such,
// and so not read back either.
TEST(VerifyProgramming, RowsTheFirmwareDoesNotTakeAreNeitherSentNorRead) {
  CoreFixture f(SimAdapterConfig{.firmware = "SPP_02"});
  ChooseSettingValue(f.session.settings, ROW_C, 1);
  ChooseSettingValue(f.session.settings, ROW_K, 1);
  ChooseSettingValue(f.session.settings, ROW_L, 1);
  const OperationResult programming = ProgramDevice(f.session);
  ASSERT_EQ(programming.status.code, LINK_OK);
  EXPECT_TRUE(programming.programmed.Unsupported(ROW_C));
  EXPECT_TRUE(programming.programmed.Unsupported(ROW_K));
  EXPECT_FALSE(programming.programmed.Unsupported(ROW_L));
  EXPECT_TRUE(programming.programmed.Sent(ROW_L));
  EXPECT_FALSE(programming.programmed.Sent(ROW_C));

  ReadBackReport report;
  EXPECT_EQ(VerifyProgramming(f.session, programming.programmed, &report).code, LINK_OK);
  ASSERT_EQ(report.rows.size(), 1u);
  EXPECT_EQ(report.rows[0].row, ROW_L);
}

// After the last command the adapter answers nowhere: not verified, nothing read. A device
// that has gone is that, not a read-back that failed.
TEST(VerifyProgramming, NoAnswerAfterProgramming) {
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "device gone" : "silent");
    CoreFixture f(SimAdapterConfig{});
    ChooseSettingText(f.session.settings, ROW_P, "4321");
    const OperationResult programming = ProgramDevice(f.session);
    ASSERT_EQ(programming.status.code, LINK_OK);
    if (gone) {
      f.world.HangUp();
    } else {
      f.world.Unplug();
    }
    ReadBackReport report;
    const OperationStatus status = VerifyProgramming(f.session, programming.programmed, &report);
    EXPECT_EQ(status.code, LINK_FAILED);
    if (gone) {
      EXPECT_EQ(status.outcome, Outcome::kDeviceGone);
      continue;
    }
    EXPECT_EQ(status.outcome, Outcome::kNotVerified);
    EXPECT_FALSE(report.answered);
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_FALSE(report.rows[0].read);
    EXPECT_EQ(report.rows[0].sent, "4321");
  }
}

// A row whose query failed is not read, whatever the reply buffer still holds: the last row's
// reply (the adapter no longer echoes the query), or the value itself without its "OK". Each
// buffer holds what was sent, so a comparison with it would call the row verified.
TEST(VerifyProgramming, ARowWhoseQueryFailedIsNotRead) {
  struct Case {
    const char* name;
    bool nameToo;           // N is programmed and read back first, with the same text
    const char* pinAnswer;  // what the adapter sends after the PIN query's carriage return;
                            // nullptr: it echoes nothing of the query
  };
  const Case cases[] = {
      {"the previous row's reply left in the buffer", true, nullptr},
      {"the value without its OK", false, "\r\n4321\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFixture f(SimAdapterConfig{});
    ChooseSettingText(f.session.settings, ROW_P, "4321");
    if (c.nameToo) ChooseSettingText(f.session.settings, ROW_N, "4321");
    const OperationResult programming = ProgramDevice(f.session);
    ASSERT_EQ(programming.status.code, LINK_OK);

    // From now on the adapter answers AT and the name query as it should, the PIN query not.
    std::string line;
    SimFaults faults;
    faults.responder = [&line, &c](SimAdapter&, unsigned char received) -> std::string {
      if (received != '\r') {
        line.push_back(static_cast<char>(received));
        if (line.starts_with("ATP") && c.pinAnswer == nullptr) return "";
        return std::string(1, static_cast<char>(received));
      }
      const std::string ended = line;
      line.clear();
      if (ended == "AT") return "\r\nOK\r\n";
      if (ended == "ATN?") return "\r\n4321\r\nOK\r\n";
      if (ended == "ATP?" && c.pinAnswer != nullptr) return c.pinAnswer;
      return "";
    };
    f.Adapter().SetFaults(faults);

    ReadBackReport report;
    const OperationStatus status = VerifyProgramming(f.session, programming.programmed, &report);
    EXPECT_EQ(status.outcome, Outcome::kNotVerified);
    EXPECT_EQ(status.code, LINK_FAILED);
    EXPECT_FALSE(report.Verified());
    EXPECT_TRUE(report.answered);
    ASSERT_EQ(report.rows.size(), c.nameToo ? 2u : 1u);
    const ReadBackRow& pin = report.rows.back();
    EXPECT_EQ(pin.row, ROW_P);
    EXPECT_EQ(f.session.link.reply, std::string("4321"));  // what a careless read would take
    EXPECT_FALSE(pin.read);
    EXPECT_FALSE(pin.same);
    EXPECT_EQ(pin.value, "");
    if (c.nameToo) {
      EXPECT_TRUE(report.rows.front().same);
    }
  }
}

}  // namespace
}  // namespace tarnwick::test
