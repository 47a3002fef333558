// SPDX-License-Identifier: MIT
#include "control_characters.h"

#include <algorithm>

// The cast to unsigned char keeps bytes 0x80 and above out of the test, so the bytes of UTF-8 text
// pass; only 0x00 to 0x1F and 0x7F count.
bool IsControlCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsControlCharacter);
}

std::string VisibleText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string visible;
  visible.reserve(text.size());
  for (const char c : text) {
    if (!IsControlCharacter(c)) {
      visible.push_back(c);
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    visible += "\\x";
    // The high and low halves of the byte each pick one digit, so a carriage return (0x0D) gives
    // "\x0D" and an escape (0x1B) gives "\x1B".
    visible.push_back(kHex[byte >> 4]);
    visible.push_back(kHex[byte & 0x0F]);
  }
  return visible;
}
