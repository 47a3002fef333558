// SPDX-License-Identifier: MIT
// value_rules.h - the rules for the values an operator types: a remote Bluetooth address, an
// adapter name and a PIN.
//
// Both programs apply the same rules: the console to its -d, -n and -p options, the dialog to
// the limits of its Remote Address, Name and PIN boxes. A check names the rule a value breaks;
// RuleMessage is the console's text for it. A value holding a control character breaks its
// rule whatever its length: a carriage return would end the AT command and start another one,
// an escape sequence would be stored in the adapter.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr std::size_t kRemoteAddressDigits = 12;  // hexadecimal digits, nothing else
inline constexpr std::size_t kAdapterNameMin = 1;
inline constexpr std::size_t kAdapterNameMax = 16;
inline constexpr std::size_t kPinMin = 4;
inline constexpr std::size_t kPinMax = 8;

enum class ValueRule {
  kKept,           // the value keeps every rule
  kAddressLength,  // a remote address is not 12 characters long
  kAddressNotHex,  // a remote address holds something other than hexadecimal digits
  kNameLength,     // a name is shorter than 1 or longer than 16 characters
  kNameControl,    // a name holds a control character (control_characters.h)
  kPinLength,      // a PIN is shorter than 4 or longer than 8 characters
  kPinControl,     // a PIN holds a control character
};

ValueRule CheckRemoteAddress(const char* value);
ValueRule CheckAdapterName(const char* value);
ValueRule CheckPin(const char* value);

// The console's message for a broken rule ("" for kKept).
const char* RuleMessage(ValueRule rule);

// How much of text to keep within max bytes: all of it when it fits, else max bytes, or fewer
// when the max-th would end inside a UTF-8 character (a name typed at a terminal is cut after
// its last whole character, never into a broken byte sequence). Bytes that are no UTF-8 are
// cut at max.
std::size_t WholeCharactersWithin(std::string_view text, std::size_t max);
