// SPDX-License-Identifier: MIT
#include "multipair_codec.h"

#include <cstring>

#include "ascii_case.h"
#include "control_characters.h"

namespace {

// Longest label line the parser looks up (the longest label is far shorter).
constexpr std::size_t kLabelLineMax = 19;

// Whole lines out of the text.
class LineReader {
 public:
  enum Result { kLine, kEnd, kTooLong, kError };

  LineReader(std::string_view text, bool readFailed) : text_(text), readFailed_(readFailed) {}

  // Reads the next line into out (capacity max + 1, NUL-terminated) without its line end
  // (LF, or CR LF). kEnd when the text has ended before any character of a line; a last line
  // without a line end is a line. kTooLong when the line holds more than max characters or a
  // NUL byte. kError in place of the end when the text ends where a read failed.
  Result ReadLine(char* out, std::size_t max) {
    std::size_t length = 0;
    bool pendingCr = false;  // a CR seen last: it belongs to the line unless LF follows
    bool any = false;
    for (;;) {
      if (position_ == text_.size()) {
        if (readFailed_) return kError;
        if (!any) return kEnd;
        if (pendingCr && !Put(out, &length, max, '\r')) return kTooLong;
        out[length] = '\0';
        return kLine;
      }
      const char c = text_[position_++];
      any = true;
      if (c == '\n') {
        out[length] = '\0';
        return kLine;
      }
      if (pendingCr) {
        if (!Put(out, &length, max, '\r')) return kTooLong;
        pendingCr = false;
      }
      if (c == '\r') {
        pendingCr = true;
        continue;
      }
      if (c == '\0' || !Put(out, &length, max, c)) return kTooLong;
    }
  }

 private:
  static bool Put(char* out, std::size_t* length, std::size_t max, char c) {
    if (*length >= max) return false;
    out[(*length)++] = c;
    return true;
  }

  std::string_view text_;
  bool readFailed_;
  std::size_t position_ = 0;
};

int FindLabel(const std::vector<std::string>& labels, const char* text) {
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (tarnwick::CompareIgnoringCase(text, labels[i].c_str()) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Whether an address line is a Bluetooth address: 12 hexadecimal digits. Anything else would
// go out in the connect command as it is.
bool IsAddress(const char* line) {
  std::size_t n = 0;
  for (; line[n] != '\0'; ++n) {
    const char c = line[n];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  }
  return n == 12;
}

// A text field as written: false when it is not terminated within its field or holds a control
// character (a line break would break the five-line record structure; no control character is
// read back).
bool FieldFits(const char* field, std::size_t size, std::string* out) {
  const std::size_t n = ::strnlen(field, size);
  if (n >= size || HasControlCharacter(std::string_view(field, n))) return false;
  out->append(field, n);
  out->append("\r\n");
  return true;
}

bool LabelFits(const std::vector<std::string>& labels, int32_t index, std::string* out) {
  if (index < 0 || static_cast<std::size_t>(index) >= labels.size()) return false;
  out->append(labels[static_cast<std::size_t>(index)]);
  out->append("\r\n");
  return true;
}

}  // namespace

MultiPairParse ParseMultiPairText(std::string_view text, const MultiPairLabels& labels,
                                  MultiPairList* list, bool readFailed) {
  // Nothing beyond the bound is looked at: the parse has ended before it in any case.
  if (text.size() > kMultiPairReadMax) {
    text = text.substr(0, kMultiPairReadMax);
    readFailed = false;
  }
  LineReader reader(text, readFailed);
  MultiPairParse parse;
  list->count = 0;
  auto ended = [&](LineReader::Result result, MultiPairField field) {
    switch (result) {
      case LineReader::kEnd:
        parse.end = field == MultiPairField::kName ? MultiPairParseEnd::kComplete
                                                   : MultiPairParseEnd::kTruncated;
        parse.invalidField = field;
        return true;
      case LineReader::kError: parse.end = MultiPairParseEnd::kReadError; return true;
      case LineReader::kTooLong:
        parse.end = MultiPairParseEnd::kInvalidLine;
        parse.invalidField = field;
        return true;
      case LineReader::kLine: break;
    }
    return false;
  };

  for (;;) {
    MultiPairEntry* entry =
        list->count < MULTIPAIR_MAX ? &list->entries[list->count] : &parse.overflow;
    *entry = MultiPairEntry{};

    auto invalid = [&](MultiPairField field) {
      parse.end = MultiPairParseEnd::kInvalidLine;
      parse.invalidField = field;
      return parse;
    };
    if (ended(reader.ReadLine(entry->name, kMultiPairNameField - 1), MultiPairField::kName)) {
      return parse;
    }
    if (HasControlCharacter(entry->name)) return invalid(MultiPairField::kName);
    if (ended(reader.ReadLine(entry->address, kMultiPairAddressField - 1),
              MultiPairField::kAddress)) {
      return parse;
    }
    if (!IsAddress(entry->address)) return invalid(MultiPairField::kAddress);
    const struct {
      MultiPairField field;
      const std::vector<std::string>* labels;
      int32_t* index;
    } rows[] = {{MultiPairField::kBaud, &labels.baud, &entry->baud},
                {MultiPairField::kParity, &labels.parity, &entry->parity},
                {MultiPairField::kStopBits, &labels.stopBits, &entry->stopBits}};
    for (const auto& row : rows) {
      char line[kLabelLineMax + 1];
      if (ended(reader.ReadLine(line, kLabelLineMax), row.field)) return parse;
      const int found = FindLabel(*row.labels, line);
      if (found < 0) return invalid(row.field);
      *row.index = found;
    }

    if (list->count >= MULTIPAIR_MAX) {
      parse.end = MultiPairParseEnd::kLimit;
      return parse;
    }
    ++list->count;
  }
}

bool ComposeMultiPairText(const MultiPairList& list, const MultiPairLabels& labels,
                          std::string* text) {
  if (list.count < 0 || list.count > MULTIPAIR_MAX) return false;
  std::string out;
  for (int i = 0; i < list.count; ++i) {
    const MultiPairEntry& entry = list.entries[i];
    if (!FieldFits(entry.name, sizeof entry.name, &out) ||
        !FieldFits(entry.address, sizeof entry.address, &out) ||
        !LabelFits(labels.baud, entry.baud, &out) ||
        !LabelFits(labels.parity, entry.parity, &out) ||
        !LabelFits(labels.stopBits, entry.stopBits, &out)) {
      return false;
    }
  }
  *text = std::move(out);
  return true;
}
