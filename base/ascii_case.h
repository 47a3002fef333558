// SPDX-License-Identifier: MIT
// ascii_case.h - comparing words without regard to letter case.
//
// Command words, value labels, adapter names and addresses are ASCII; they compare equal
// when they differ only in the case of the letters A to Z. Nothing here depends on the
// locale: a byte outside A to Z (or a to z) compares as itself.
//
// Index
//   AsciiLower(c)                        c with A to Z turned into a to z
//   CompareIgnoringCase(a, b)            <0, 0 or >0, like a byte comparison of the lowered texts
//   CompareIgnoringCase(a, b, n)         the same for the first n bytes at most
#pragma once

#include <cstddef>

namespace tarnwick {

constexpr unsigned char AsciiLower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

inline int CompareIgnoringCase(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = AsciiLower(static_cast<unsigned char>(a[i]));
    const unsigned char y = AsciiLower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
    if (x == '\0') return 0;
  }
  return 0;
}

inline int CompareIgnoringCase(const char* a, const char* b) {
  return CompareIgnoringCase(a, b, static_cast<std::size_t>(-1));
}

}  // namespace tarnwick
