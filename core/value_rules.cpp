// SPDX-License-Identifier: MIT
#include "value_rules.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "control_characters.h"

namespace {

// The length of value when it is at most max characters; max + 1 otherwise (a value is never
// read further than that).
std::size_t BoundedLength(const char* value, std::size_t max) {
  // A null value counts as length 0, so it fails every minimum of 1 or more. strnlen reads at most
  // max + 1 bytes: a 20-character name checked against 16 gives 17, which is enough to reject it.
  return value == nullptr ? 0 : strnlen(value, max + 1);
}

// Both bounds are inclusive. For example, the PIN "123" gives 3, which is below 4 and fails.
bool LengthWithin(const char* value, std::size_t min, std::size_t max) {
  const std::size_t length = BoundedLength(value, max);
  return length >= min && length <= max;
}

// Whether value, already known to be at most max characters, holds a control character.
bool HoldsControl(const char* value, std::size_t max) {
  // The view is cut at the bounded length, so a longer value is never scanned past max + 1 bytes.
  return HasControlCharacter(std::string_view(value, BoundedLength(value, max)));
}

}  // namespace

ValueRule CheckRemoteAddress(const char* value) {
  // Anything other than exactly 12 breaks this rule: 13 characters give 13, and null gives 0.
  if (BoundedLength(value, kRemoteAddressDigits) != kRemoteAddressDigits) {
    return ValueRule::kAddressLength;
  }
  // The length is checked first, so reading value[0] to value[11] stays inside the string.
  for (std::size_t i = 0; i < kRemoteAddressDigits; ++i) {
    // The cast to unsigned char keeps isxdigit defined for bytes above 0x7F.
    if (std::isxdigit(static_cast<unsigned char>(value[i])) == 0) return ValueRule::kAddressNotHex;
  }
  return ValueRule::kKept;
}

ValueRule CheckAdapterName(const char* value) {
  // Length is tested before control characters, so an over-long name that also holds a control
  // character reports kNameLength.
  if (!LengthWithin(value, kAdapterNameMin, kAdapterNameMax)) return ValueRule::kNameLength;
  return HoldsControl(value, kAdapterNameMax) ? ValueRule::kNameControl : ValueRule::kKept;
}

ValueRule CheckPin(const char* value) {
  if (!LengthWithin(value, kPinMin, kPinMax)) return ValueRule::kPinLength;
  return HoldsControl(value, kPinMax) ? ValueRule::kPinControl : ValueRule::kKept;
}

const char* RuleMessage(ValueRule rule) {
  switch (rule) {
    case ValueRule::kKept: return "";
    case ValueRule::kAddressLength: return "Remote address must be 12 characters)";
    case ValueRule::kAddressNotHex: return "Remote address must be 12 hexadecimal digits)";
    case ValueRule::kNameLength:
    case ValueRule::kNameControl: return "Invalid Name (Must be 1-16 characters)";
    case ValueRule::kPinLength:
    case ValueRule::kPinControl: return "Invalid PIN (Must be 4-8 characters)";
  }
  // This line is reached only for a value outside the listed enumerators.
  return "";
}

std::size_t WholeCharactersWithin(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text.size();
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto continuation = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
  // The first byte left out continues a character: find where that character starts.
  std::size_t start = max;
  while (start > 0 && max - start < 3 && continuation(start)) --start;
  // The byte at max does not continue a character, so cutting at max splits nothing.
  if (start == max) return max;
  const unsigned char lead = byte(start);
  // Lead bytes 0xF8 and above, ASCII bytes and stray continuation bytes give 0, which keeps the
  // cut at max.
  const std::size_t length = lead >= 0xF8   ? 0
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 0;
  // For example, "abé" has the bytes a b C3 A9. With max 3, start falls back to 2, where lead C3
  // gives length 2. Since 2 + 2 > 3, the result is 2, keeping "ab".
  return length != 0 && start + length > max ? start : max;
}
