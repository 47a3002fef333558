// SPDX-License-Identifier: MIT
// fuzz_multipair_reader - MultiPair.ini contents through the codec's parser, and back.
//
// The input is parsed as the text of MultiPair.ini with the labels of the settings table,
// once as a whole file and once as a file whose read failed after these bytes. Checked: no
// crash, a count within 0..50, every stored field terminated within its size and every stored
// index valid for its row, no stored name holding a control character and every stored address
// 12 hexadecimal digits (nothing else may reach an adapter). Then the parsed list is composed
// and parsed again, which must give the same list, complete: a list the parser stored is one
// the writer can write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "adapter_settings.h"
#include "control_characters.h"
#include "multipair_codec.h"
#include "multipair_store.h"

namespace {

bool ValidIndex(const std::vector<std::string>& labels, int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < labels.size();
}

bool IsAddress(const char* text) {
  if (std::strlen(text) != 12) return false;
  for (int i = 0; i < 12; ++i) {
    if (std::strchr("0123456789ABCDEFabcdef", text[i]) == nullptr) return false;
  }
  return true;
}

void CheckList(const MultiPairList& list, const MultiPairLabels& labels) {
  if (list.count < 0 || list.count > MULTIPAIR_MAX) std::abort();
  for (int i = 0; i < list.count; ++i) {
    const MultiPairEntry& entry = list.entries[i];
    if (strnlen(entry.name, sizeof entry.name) >= sizeof entry.name) std::abort();
    if (strnlen(entry.address, sizeof entry.address) >= sizeof entry.address) std::abort();
    if (HasControlCharacter(entry.name) || !IsAddress(entry.address)) std::abort();
    if (!ValidIndex(labels.baud, entry.baud) || !ValidIndex(labels.parity, entry.parity) ||
        !ValidIndex(labels.stopBits, entry.stopBits)) {
      std::abort();
    }
  }
}

bool SameEntry(const MultiPairEntry& a, const MultiPairEntry& b) {
  return std::strcmp(a.name, b.name) == 0 && std::strcmp(a.address, b.address) == 0 &&
         a.baud == b.baud && a.parity == b.parity && a.stopBits == b.stopBits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const MultiPairLabels labels = MultiPairLabelsOfSettings();
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  static MultiPairList list;
  static MultiPairList back;
  for (bool readFailed : {false, true}) {
    const MultiPairParse parse = ParseMultiPairText(text, labels, &list, readFailed);
    CheckList(list, labels);
    if (parse.end == MultiPairParseEnd::kReadError && !readFailed) std::abort();

    std::string composed;
    if (!ComposeMultiPairText(list, labels, &composed)) std::abort();
    if (ParseMultiPairText(composed, labels, &back).end != MultiPairParseEnd::kComplete) {
      std::abort();
    }
    if (back.count != list.count) std::abort();
    for (int i = 0; i < list.count; ++i) {
      if (!SameEntry(list.entries[i], back.entries[i])) std::abort();
    }
  }
  return 0;
}
