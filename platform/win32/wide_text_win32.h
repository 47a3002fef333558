// SPDX-License-Identifier: MIT
// wide_text_win32.h - UTF-8 text of the programs to and from the UTF-16 text of the Win32 API.
//
// The programs keep every text, path included, in UTF-8; the wide-character Win32 calls take
// and give UTF-16. Invalid input never fails the conversion: broken sequences become U+FFFD.
//
// Index
//   WideFromUtf8(text)    UTF-16 for a Win32 call
//   Utf8FromWide(text)    UTF-8 from a Win32 result
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace tarnwick
