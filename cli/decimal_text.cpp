// SPDX-License-Identifier: MIT
#include "decimal_text.h"

#include <cctype>
#include <climits>

int DecimalValue(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  long long value = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    value = value * 10 + (*p++ - '0');
    // Capping at INT_MAX + 1 keeps the long long from overflowing on any run of digits and still
    // lets a negative number reach INT_MIN: "-2147483648" gives 2147483648, then -2147483648;
    // "99999999999" clamps to INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}
