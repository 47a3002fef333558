// SPDX-License-Identifier: MIT
// wide_text_win32.cpp - UTF-8 and UTF-16 through the system's own converters.
#include "win32/wide_text_win32.h"

#include <windows.h>

#include <climits>

namespace tarnwick {

// Converts in two calls: the first, with no buffer, returns how many UTF-16 units the text needs;
// the second fills a string of exactly that size. Empty text, text over INT_MAX bytes or a failed
// count give an empty string.
std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return std::wstring();
  const int length = static_cast<int>(text.size());
  // The length is passed explicitly, so no terminating null is counted or written.
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed);
  return wide;
}

// Same two calls the other way; the count is in bytes, so L"é" (one unit) needs 2.
std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) return std::string();
  const int length = static_cast<int>(text.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::string();
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), needed, nullptr, nullptr);
  return narrow;
}

}  // namespace tarnwick
