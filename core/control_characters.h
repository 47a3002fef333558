// SPDX-License-Identifier: MIT
// control_characters.h - control characters in values and in text from outside the program.
//
// A control character (a byte below 0x20, or 0x7F) has no place in an adapter's name, PIN or
// address. Sent in a value, a carriage return ends the AT command and starts another one with
// the rest of the value; a line feed or an escape is stored in the adapter. Printed, an
// escape sequence drives the operator's terminal. So a value holding one is refused, and text
// that came from an adapter or a file is shown with every control character in a visible
// form: \x and two upper-case hexadecimal digits (an escape is \x1B, a carriage return \x0D).
// A backslash is shown as it is, so that names and replies without control characters read
// exactly as before.
//
// Index
//   IsControlCharacter(c)        whether the byte c is a control character
//   HasControlCharacter(text)    whether text holds one
//   VisibleText(text)            text with each control character written as \xNN
#pragma once

#include <string>
#include <string_view>

bool IsControlCharacter(char c);
bool HasControlCharacter(std::string_view text);
std::string VisibleText(std::string_view text);
