// SPDX-License-Identifier: MIT
// checked_access.h - the first or last element of what a test captured, without reading past
// the end when the capture is empty.
//
// A fault that empties the captured output must fail the one test that looks at it, not crash
// the whole test program: compare First(lines) or Last(lines) instead of lines.front() or
// lines.back(). Both give std::optional, empty for an empty sequence, so the comparison fails
// and prints "(nullopt)".
//
//   EXPECT_EQ(Last(f.output.Lines()), "Programming Device");
//   EXPECT_THAT(Last(lines), Optional(HasSubstr("Could not communicate")));
#pragma once

#include <optional>

namespace tarnwick::test {

template <typename Sequence>
std::optional<typename Sequence::value_type> First(const Sequence& sequence) {
  if (sequence.empty()) return std::nullopt;
  return sequence.front();
}

template <typename Sequence>
std::optional<typename Sequence::value_type> Last(const Sequence& sequence) {
  if (sequence.empty()) return std::nullopt;
  return sequence.back();
}

}  // namespace tarnwick::test
