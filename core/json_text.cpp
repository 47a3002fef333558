// SPDX-License-Identifier: MIT
#include "json_text.h"

#include <utility>

namespace {

// The three UTF-8 bytes of U+FFFD, appended by JsonReadable in place of each rejected byte and
// searched for by HasReplacementCharacter.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

unsigned char ByteAt(std::string_view text, std::size_t at) {
  // Positions past the end read as 0, which no continuation range admits, so the scan never reads
  // beyond the text.
  return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence that starts at text[at]; 0 when none does.
// The second byte's range shuts out overlong forms, surrogates and code points beyond U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const unsigned char lead = ByteAt(text, at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // Lead bytes C0 and C1 are not accepted because they could only encode code points below 0x80 in
  // an overlong form.
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    // After E0 the second byte must be at least A0, which rules out overlong forms; after ED it
    // must be at most 9F, which rules out the surrogates D800 to DFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    // After F0 the second byte must be at least 90 (no overlong form); after F4 it must be at most
    // 8F (nothing above U+10FFFF); leads from F5 up reach the return 0.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut short by the end fails here: for "E9 34", E9 needs three bytes but only two
  // remain, so the length is 0.
  if (at + length > text.size() || !InRange(ByteAt(text, at + 1), low, high)) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!InRange(ByteAt(text, at + i), 0x80, 0xBF)) return 0;
  }
  return length;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

bool HasReplacementCharacter(std::string_view text) {
  return text.find(kReplacement) != std::string_view::npos;
}

bool NeedsExactBytes(std::string_view text) {
  return !IsValidUtf8(text) || HasReplacementCharacter(text);
}

std::string JsonReadable(std::string_view text) {
  std::string readable;
  readable.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    // Only the one offending byte is replaced and the scan resumes at the next byte, so the bytes
    // 12 E9 34 become 12 EF BF BD 34.
    if (length == 0) {
      readable += kReplacement;
      ++at;
    } else {
      readable += text.substr(at, length);
      at += length;
    }
  }
  return readable;
}

std::string HexBytes(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(text.size() * 2);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

bool BytesOfHex(std::string_view hex, std::string* bytes) {
  // The output is cleared first and filled only after every pair has decoded, so on false the
  // caller is left with an empty string and never a partial one.
  bytes->clear();
  if (hex.size() % 2 != 0) return false;
  std::string decoded;
  decoded.reserve(hex.size() / 2);
  for (std::size_t at = 0; at < hex.size(); at += 2) {
    const int high = HexDigitValue(hex[at]);
    const int low = HexDigitValue(hex[at + 1]);
    if (high < 0 || low < 0) return false;
    // Each pair becomes one byte, high digit first: "E9" or "e9" gives 14 * 16 + 9 = 0xE9.
    decoded.push_back(static_cast<char>((high << 4) | low));
  }
  *bytes = std::move(decoded);
  return true;
}
