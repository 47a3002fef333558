// SPDX-License-Identifier: MIT
// The settings table: value lookup by label, decoding of status replies, command buffers.
#include "adapter_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_session.h"
#include "core_fixture.h"
#include "front_end.h"

namespace tarnwick::test {
namespace {

using AdapterSettingsTest = tarnwick::test::CoreRecordsTest;

// Each case pairs a row with a raw status reply and the value index it should decode to, where -1
// means no value matches. For example, ROW_L's value 0 has the code "L2", so the reply "2" gives
// 0. "5x" still gives 4, so characters after the first one do not change the result. "7" and the
// empty reply give -1.
TEST_F(AdapterSettingsTest, EnumeratedRepliesDecodeByTheSecondCharacterOfTheCode) {
  struct Case {
    int row;
    const char* reply;
    int index;
  };
  for (const Case& c :
       {Case{ROW_L, "#", 7}, Case{ROW_L, "*", 6}, Case{ROW_L, "0", 5}, Case{ROW_L, "2", 0},
        Case{ROW_L, "6", 8}, Case{ROW_L, "5x", 4}, Case{ROW_L, "7", -1}, Case{ROW_L, "", -1},
        Case{ROW_R, "0", 0}, Case{ROW_R, "3", -1}, Case{ROW_O, "0", 0}, Case{ROW_M, "2", 2}}) {
    // The streamed row and quoted reply only label a failing case.
    EXPECT_EQ(DecodeEnumReply(session.settings, c.row, c.reply), c.index)
        << c.row << " '" << c.reply << "'";
  }
}

// Label lookups ignore case: "even" finds index 2 of ROW_M and "TWO" finds index 1 of ROW_K. A hit
// prints nothing.
TEST_F(AdapterSettingsTest, FindSettingValueIgnoresCaseAndTracesAMiss) {
  EXPECT_EQ(FindSettingValue(session, ROW_L, "115200"), 4);
  EXPECT_EQ(FindSettingValue(session, ROW_M, "even"), 2);
  EXPECT_EQ(FindSettingValue(session, ROW_K, "TWO"), 1);
  EXPECT_TRUE(output.Lines().empty());

  // Each miss returns -1 and prints one "Invalid:" line naming the row. "NONE " misses because of
  // its trailing space, so labels are not trimmed before comparing.
  EXPECT_EQ(FindSettingValue(session, ROW_K, "three"), -1);
  EXPECT_EQ(FindSettingValue(session, ROW_M, "NONE "), -1);
  EXPECT_EQ(output.Lines(), (std::vector<std::string>{"Invalid: Stopbits: ", "Invalid: Parity: "}));
}

TEST_F(AdapterSettingsTest, InitialTableMatchesTheAdapterCommandSet) {
  std::string letters;
  // The letters, read in row order, must spell the expected 17-letter string, so kSettingRows and
  // the order of the row constants are fixed by it.
  for (int row = 0; row < kSettingRows; ++row) letters += session.settings[row].letter;
  EXPECT_EQ(letters, "IRBCDEFHAKLMNOPQX");
  EXPECT_EQ(session.settings[ROW_L].values[0].code, std::string("L2"));
  EXPECT_EQ(session.settings[ROW_L].values[8].label, std::string("230400"));
  EXPECT_EQ(session.settings[ROW_O].values[0].label, std::string("Enabled"));
  EXPECT_EQ(session.settings[ROW_X].values[0].label, std::string("Disabled"));
  // Rows D, N and P start with only a bare prefix as their code. The text test below shows chosen
  // text being appended after that prefix.
  EXPECT_EQ(session.settings[ROW_D].values[0].code, std::string("D="));
  EXPECT_EQ(session.settings[ROW_N].values[0].code, std::string("N="));
  EXPECT_EQ(session.settings[ROW_P].values[0].code, std::string("P="));
  // The baud row's index 4, which the lookup above also finds for "115200", converts to the number
  // 115200.
  EXPECT_EQ(BaudRateAt(session.settings, 4), 115200);
  // Kind and capabilities of each row, as the adapter's command set has them.
  constexpr uint32_t kInitialFlags[kSettingRows] = {0x23, 0x61, 0x22, 0x61, 0x62, 0x61,
                                                    0x00, 0x61, 0x00, 0x61, 0x61, 0x61,
                                                    0x63, 0x61, 0x64, 0x61, 0x61};
  // In a fresh table no row may carry the chosen bit, whatever its other flag bits.
  for (int row = 0; row < kSettingRows; ++row) {
    EXPECT_EQ(session.settings[row].flags, kInitialFlags[row]) << row;
    EXPECT_FALSE(session.settings[row].flags & SETTING_CHOSEN);
  }
}

TEST_F(AdapterSettingsTest, TextValuesFollowTheirPrefixWithinTheBuffer) {
  ChooseSettingText(session.settings, ROW_N,
                    "0123456789ABCDEF");  // 16 characters: the longest name
  // A 16-character name fits whole after "N=", giving an 18-character command, and marks the row
  // chosen.
  EXPECT_EQ(std::string(session.settings.nameCommand), "N=0123456789ABCDEF");
  EXPECT_TRUE(IsSettingChosen(session.settings, ROW_N));

  ChooseSettingText(session.settings, ROW_P, "a much too long PIN text");
  // Text that is too long is cut, so the command fills kPinCommandSize - 1 characters, leaving
  // room for the terminator, and still starts with its "P=" prefix.
  EXPECT_EQ(std::string(session.settings.pinCommand).size(), kPinCommandSize - 1);
  EXPECT_EQ(std::string(session.settings.pinCommand).substr(0, 2), "P=");

  // Reset leaves each text command at its bare prefix and clears the chosen bit.
  session.settings.Reset();
  EXPECT_EQ(std::string(session.settings.nameCommand), "N=");
  EXPECT_FALSE(IsSettingChosen(session.settings, ROW_N));
}

}  // namespace
}  // namespace tarnwick::test
