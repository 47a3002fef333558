// SPDX-License-Identifier: MIT
// json_text.h - text from an adapter in a JSON document, kept byte for byte.
//
// A JSON string is UTF-8, but an adapter's reply may hold any byte. A reply that is no valid
// UTF-8 is therefore written twice: readable, with U+FFFD in place of each byte that is no
// part of a well-formed UTF-8 sequence (JsonReadable), and exact, as hexadecimal digits, two
// lower-case ones per byte (HexBytes: "12e934" for the bytes 12 E9 34). A reply that holds
// U+FFFD itself gets its exact form too, since its readable form could not be told from a
// replaced byte. The reader of a document takes the exact form back with BytesOfHex.
//
// Index
//   IsValidUtf8(text)          every byte part of a well-formed UTF-8 sequence (RFC 3629)
//   NeedsExactBytes(text)      no valid UTF-8, or holding U+FFFD
//   HasReplacementCharacter(text)   whether text holds U+FFFD
//   JsonReadable(text)         text with U+FFFD for each byte of an ill-formed sequence
//   HexBytes(text)             the bytes as hexadecimal digits, two lower-case ones per byte
//   BytesOfHex(hex, bytes)     back (either letter case); false for any other text
#pragma once

#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view text);
bool HasReplacementCharacter(std::string_view text);
bool NeedsExactBytes(std::string_view text);
std::string JsonReadable(std::string_view text);
std::string HexBytes(std::string_view text);
bool BytesOfHex(std::string_view hex, std::string* bytes);
