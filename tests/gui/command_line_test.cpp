// SPDX-License-Identifier: MIT
// Tarnwick's command line before the window: the options Qt takes pass with their values,
// anything else is named as unknown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "info_options.h"

namespace tarnwick::test {
namespace {

TEST(CommandLine, UnknownOptionIsFoundBeforeQtSeesIt) {
  struct Case {
    std::vector<std::string> words;  // after the program name
    const char* unknown;             // nullptr: none
  };
  const Case cases[] = {
      {{}, nullptr},
      {{"--no-such-option"}, "--no-such-option"},
      {{"-h"}, "-h"},
      {{"-platform", "offscreen"}, nullptr},
      {{"--platform", "offscreen", "-reverse"}, nullptr},
      {{"-platform", "offscreen", "-x"}, "-x"},
      {{"-style=fusion", "--stylesheet", "dark.qss", "-qwindowtitle", "--bogus"}, nullptr},
      {{"-display", ":1", "-name", "bench", "-nograb", "-geometry", "640x480"}, nullptr},
      {{"-platform"}, nullptr},  // a value option at the end: Qt's to judge
      {{"--qwindowtitle=x"}, "--qwindowtitle=x"},
      {{"COM1", "-", "--"}, nullptr},  // operands
      {{"--help", "--nope"}, "--nope"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), "Tarnwick");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const char* unknown = UnknownOption(static_cast<int>(words.size()), argv.data());
    SCOPED_TRACE(words.size() > 1 ? words[1] : "(none)");
    if (c.unknown == nullptr) {
      EXPECT_EQ(unknown, nullptr) << unknown;
    } else {
      ASSERT_NE(unknown, nullptr);
      EXPECT_STREQ(unknown, c.unknown);
    }
  }
}

}  // namespace
}  // namespace tarnwick::test
