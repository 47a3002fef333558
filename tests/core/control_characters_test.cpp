// SPDX-License-Identifier: MIT
// Control characters: which bytes they are, and how text from outside is shown.
#include "control_characters.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::test {
namespace {

TEST(ControlCharacters, EveryByteBelowSpaceAndDeleteAndNoOther) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    EXPECT_EQ(IsControlCharacter(c), byte < 0x20 || byte == 0x7F) << byte;
  }
  EXPECT_FALSE(HasControlCharacter(""));
  EXPECT_FALSE(HasControlCharacter("Slave 01 ~\\ \xc3\xa4"));
  EXPECT_TRUE(HasControlCharacter(std::string("a\0b", 3)));
  EXPECT_TRUE(HasControlCharacter("ab\rATZ0"));
}

TEST(ControlCharacters, VisibleTextShowsEachAsAHexEscape) {
  struct Case {
    std::string text;
    std::string shown;
  } const cases[] = {
      {"Master01", "Master01"},
      {"  two  words ", "  two  words "},
      {"back\\slash", "back\\slash"},  // kept as it is: plain text reads as before
      {"ab\rATZ0", "ab\\x0DATZ0"},
      {"\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},
      {"\x1b[2J\x1b[H", "\\x1B[2J\\x1B[H"},
      {std::string("\0\t\n\x7f", 4), "\\x00\\x09\\x0A\\x7F"},
      {"\xc3\xa4\x9b", "\xc3\xa4\x9b"},  // bytes above 0x7F are no control characters here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisibleText(c.text), c.shown);
    EXPECT_FALSE(HasControlCharacter(VisibleText(c.text)));
  }
}

}  // namespace
}  // namespace tarnwick::test
