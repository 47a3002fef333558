// SPDX-License-Identifier: MIT
// Text from an adapter in a JSON document: which bytes are well-formed UTF-8, their readable
// form with U+FFFD, and the exact form as hexadecimal digits and back.
#include "json_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace tarnwick::test {
namespace {

// The readable form is what the document holds as it is: nlohmann-json must write it
// unchanged (it refuses or replaces any ill-formed sequence itself).
TEST(JsonText, ReadableFormHoldsOnlyWellFormedUtf8) {
  const std::string bad = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string text;
    bool valid;
    std::string readable;
  };
  const Case cases[] = {
      {"ASCII", "Kitchen 42", true, "Kitchen 42"},
      {"two, three and four bytes", "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80", true,
       "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"the highest code point", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
      {"a Latin-1 byte",
       "12\xE9"
       "34",
       false, "12" + bad + "34"},
      {"a lone continuation byte", "\x80", false, bad},
      {"an overlong slash", "\xC0\xAF", false, bad + bad},
      {"an overlong three-byte form", "\xE0\x80\xAF", false, bad + bad + bad},
      {"a surrogate", "\xED\xA0\x80", false, bad + bad + bad},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, bad + bad + bad + bad},
      {"cut short at the end", "ab\xE2\x82", false, "ab" + bad + bad},
      {"a lead byte before ASCII",
       "\xC3"
       "A",
       false, bad + "A"},
      {"FF and FE", "\xFF\xFE", false, bad + bad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidUtf8(c.text), c.valid);
    EXPECT_EQ(NeedsExactBytes(c.text), !c.valid);
    EXPECT_EQ(JsonReadable(c.text), c.readable);
    EXPECT_TRUE(IsValidUtf8(JsonReadable(c.text)));
    const std::string dumped = nlohmann::json(JsonReadable(c.text)).dump();
    EXPECT_EQ(nlohmann::json::parse(dumped).get<std::string>(), c.readable);
  }
  // U+FFFD itself is valid, but a reader could not tell it from a replaced byte.
  EXPECT_TRUE(IsValidUtf8("12" + bad + "34"));
  EXPECT_TRUE(NeedsExactBytes("12" + bad + "34"));
}

TEST(JsonText, ExactFormGivesTheBytesBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string back;
  ASSERT_TRUE(BytesOfHex(HexBytes(all), &back));
  EXPECT_EQ(back, all);
  EXPECT_EQ(HexBytes("12\xE9"
                     "34"),
            "3132e93334");
  ASSERT_TRUE(BytesOfHex("3132E93334", &back));
  EXPECT_EQ(back,
            "12\xE9"
            "34");
  ASSERT_TRUE(BytesOfHex("", &back));
  EXPECT_EQ(back, "");
  for (const char* refused : {"313", "3g", "31 32", "0x31", "+1"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(BytesOfHex(refused, &back));
    EXPECT_EQ(back, "");
  }
}

}  // namespace
}  // namespace tarnwick::test
