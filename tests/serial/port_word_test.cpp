// SPDX-License-Identifier: MIT
// The port word rule that the console and the dialog share.
#include <gtest/gtest.h>

#include "port_naming.h"

namespace tarnwick::test {
namespace {

TEST(PortWord, ComWordsAndDevicePaths) {
  struct Case {
    const char* word;
    PortWordKind kind;
  } const cases[] = {
      {"COM1", PortWordKind::kCom},
      {"com12", PortWordKind::kCom},
      {"cOm3", PortWordKind::kCom},
      {"COMx", PortWordKind::kCom},  // the number is read later
      {"COM", PortWordKind::kNone},
      {"CO", PortWordKind::kNone},
      {"", PortWordKind::kNone},
      {"KOM1", PortWordKind::kNone},
      {"ttyUSB0", PortWordKind::kNone},
      {"dev/ttyS0", PortWordKind::kNone},
      {"/dev/ttyUSB0", PortWordKind::kDevicePath},
      {"/", PortWordKind::kDevicePath},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOfPortWord(c.word), c.kind) << c.word;
}

}  // namespace
}  // namespace tarnwick::test
