// SPDX-License-Identifier: MIT
#include "value_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::test {
namespace {

TEST(ValueRules, EachValueAgainstItsRule) {
  struct Case {
    ValueRule (*check)(const char*);
    const char* value;
    ValueRule expected;
  };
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
    EXPECT_EQ(c.check(c.value), c.expected) << (c.value == nullptr ? "(null)" : c.value);
  }
}

}  // namespace
}  // namespace tarnwick::test
