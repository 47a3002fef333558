// SPDX-License-Identifier: MIT
// multipair_codec.h - the text of MultiPair.ini, parsed and composed without touching a file.
//
// The file holds five lines per slave: the name (up to 16 characters), the Bluetooth address
// (up to 15), and the labels of its baud rate, parity and stop bits as the settings table
// shows them ("115200", "NONE", "One"). Lines end in CR LF when written; LF alone is read too,
// and a last line without a line end is a line. Labels are read in any letter case.
//
// Parsing stops at the first of: the end of the text (a last record that is not complete is
// dropped, and the parse says so); a 51st record (the list holds 50); an invalid line: longer
// than its field, holding a NUL byte, a name holding a control character (below 0x20, or 0x7F;
// a CR not followed by LF is one), an address that is not 12 hexadecimal digits, or a label
// that names no value of its row; the place where reading the file failed. What the parse found is
// handed back so that the caller can report it; the codec itself reports nothing. It never looks
// further than kMultiPairReadMax bytes into the text (a reader need not load more of a file).
//
// Index
//   MultiPairLabels                       the value labels of baud rate, parity and stop bits
//   MultiPairField                        which line of a record
//   MultiPairParseEnd, MultiPairParse     how and where a parse ended
//   ParseMultiPairText(text, labels, list, readFailed)   the records of text into *list
//   ComposeMultiPairText(list, labels, text)             the file's text for *list
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "multipair_store.h"

// Labels in the order of their values: a record stores the index of its label.
struct MultiPairLabels {
  std::vector<std::string> baud;
  std::vector<std::string> parity;
  std::vector<std::string> stopBits;
};

enum class MultiPairField { kName, kAddress, kBaud, kParity, kStopBits };

enum class MultiPairParseEnd {
  kComplete,     // the text has ended after a whole record (or was empty)
  kTruncated,    // the text has ended inside a record: before the line of invalidField
  kLimit,        // a record beyond the 50th was found (in overflow) and not kept
  kInvalidLine,  // the line of invalidField is invalid (too long, a NUL, a control character
                 // in the name, no address, no value of its row)
  kReadError,    // the text ended where reading the file failed
};

struct MultiPairParse {
  MultiPairParseEnd end = MultiPairParseEnd::kComplete;
  MultiPairField invalidField = MultiPairField::kName;
  MultiPairEntry overflow{};  // the record beyond the limit (kLimit)
};

// More than the longest text a parse can look at: 51 records of the longest lines.
inline constexpr std::size_t kMultiPairReadMax = 65536;

// Replaces *list with the complete records of text. readFailed: text is what was read before
// reading the file failed, so its end is no end of the file.
MultiPairParse ParseMultiPairText(std::string_view text, const MultiPairLabels& labels,
                                  MultiPairList* list, bool readFailed = false);

// The file's text for list; false (text unchanged) when the count is out of range or an entry
// cannot be written as a record: a field not terminated within its size or holding a control
// character, an index that names no label.
bool ComposeMultiPairText(const MultiPairList& list, const MultiPairLabels& labels,
                          std::string* text);
