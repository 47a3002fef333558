// SPDX-License-Identifier: MIT
#include "value_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::test {
namespace {

TEST(ValueRules, EachValueAgainstItsRule) {
  struct Case {
    // Each case pairs a checker with its input, so the one loop below runs all three checkers; a
    // null value is a case too, reported as a length fault.
    ValueRule (*check)(const char*);
    const char* value;
    ValueRule expected;
  };
  // One byte longer than the 16 accepted in "Sixteen chars 16", the longest name that is kept.
  const std::string seventeen(17, 'n');
  const Case cases[] = {
      {CheckRemoteAddress, "00126F00ab34", ValueRule::kKept},
      {CheckRemoteAddress, "00126F00AB3", ValueRule::kAddressLength},
      {CheckRemoteAddress, "00126F00AB345", ValueRule::kAddressLength},
      {CheckRemoteAddress, "00:2:6F00AB3", ValueRule::kAddressNotHex},
      {CheckRemoteAddress, "00126F00AB3G", ValueRule::kAddressNotHex},
      {CheckRemoteAddress, nullptr, ValueRule::kAddressLength},
      {CheckAdapterName, "S", ValueRule::kKept},
      {CheckAdapterName, "Sixteen chars 16", ValueRule::kKept},
      {CheckAdapterName, "", ValueRule::kNameLength},
      {CheckAdapterName, seventeen.c_str(), ValueRule::kNameLength},
      {CheckPin, "1234", ValueRule::kKept},
      {CheckPin, "12345678", ValueRule::kKept},
      {CheckPin, "123", ValueRule::kPinLength},
      {CheckPin, "123456789", ValueRule::kPinLength},
      {CheckPin, nullptr, ValueRule::kPinLength},
  };
  for (const Case& c : cases) {
    // A null pointer can't be streamed, so the failure message shows "(null)" in its place.
    EXPECT_EQ(c.check(c.value), c.expected) << (c.value == nullptr ? "(null)" : c.value);
  }
}

// A cut never ends inside a UTF-8 character; other bytes are cut at the limit.
TEST(ValueRules, CutKeepsWholeCharacters) {
  struct Case {
    const char* name;
    std::string text;
    // Bytes of text that WholeCharactersWithin should keep under the 16-byte limit.
    std::size_t kept;
  };
  const std::string fifteen = "ABCDEFGHIJKLMNO";
  // Worked case: 14 ASCII bytes plus a three-byte character make 17, and the character would end
  // past byte 16, so only 14 are kept. Bytes that form no UTF-8 sequence, such as lone 0xE9 or
  // 0x80, are cut at 16.
  const Case cases[] = {
      {"fits", "Slave01", 7},
      {"ASCII, longer", "Slave-Adapter-Number-7", 16},
      {"two-byte character across the limit", fifteen + "\xC3\xA9", 15},
      {"two-byte character ending at the limit", fifteen.substr(0, 14) + "\xC3\xA9x", 16},
      {"three-byte character across the limit", fifteen.substr(0, 14) + "\xE2\x82\xAC", 14},
      {"four-byte character across the limit", fifteen.substr(0, 13) + "\xF0\x9F\x98\x80", 13},
      {"character right after the limit", fifteen + "x\xC3\xA9", 16},
      {"Latin-1 bytes", std::string(20, '\xE9'), 16},
      {"stray continuation bytes", std::string(20, '\x80'), 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholeCharactersWithin(c.text, 16), c.kept) << c.name;
  }
}

}  // namespace
}  // namespace tarnwick::test
