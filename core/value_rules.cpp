#include "value_rules.h"

#include <cctype>
#include <cstring>

namespace {

// The length of value when it is at most max characters; max + 1 otherwise (a value is never
// read further than that).
std::size_t BoundedLength(const char* value, std::size_t max) {
  return value == nullptr ? 0 : strnlen(value, max + 1);
}

bool LengthWithin(const char* value, std::size_t min, std::size_t max) {
  const std::size_t length = BoundedLength(value, max);
  return length >= min && length <= max;
}

}  // namespace

ValueRule CheckRemoteAddress(const char* value) {
  if (BoundedLength(value, kRemoteAddressDigits) != kRemoteAddressDigits) {
    return ValueRule::kAddressLength;
  }
  for (std::size_t i = 0; i < kRemoteAddressDigits; ++i) {
    if (std::isxdigit(static_cast<unsigned char>(value[i])) == 0) return ValueRule::kAddressNotHex;
  }
  return ValueRule::kKept;
}

ValueRule CheckAdapterName(const char* value) {
  return LengthWithin(value, kAdapterNameMin, kAdapterNameMax) ? ValueRule::kKept
                                                               : ValueRule::kNameLength;
}

ValueRule CheckPin(const char* value) {
  return LengthWithin(value, kPinMin, kPinMax) ? ValueRule::kKept : ValueRule::kPinLength;
}

const char* RuleMessage(ValueRule rule) {
  switch (rule) {
    case ValueRule::kKept: return "";
    case ValueRule::kAddressLength: return "Remote address must be 12 characters)";
    case ValueRule::kAddressNotHex: return "Remote address must be 12 hexadecimal digits)";
    case ValueRule::kNameLength: return "Invalid Name (Must be 1-16 characters)";
    case ValueRule::kPinLength: return "Invalid PIN (Must be 4-8 characters)";
  }
  return "";
}
