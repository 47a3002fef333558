// SPDX-License-Identifier: MIT
// The hint the serial library's tests pass where a program names what lists its ports: a text
// of the tests' own, so that a library which put its own words there instead would be seen.
#pragma once

namespace tarnwick::test {

inline constexpr char kListHint[] = "the ports are listed by the test's own lister";

}  // namespace tarnwick::test
