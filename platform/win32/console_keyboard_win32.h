// SPDX-License-Identifier: MIT
// console_keyboard_win32.h - which console key presses the keyboard passes on as a function key.
//
// From a console the keys are input events (console_keyboard_win32.cpp). A press of a
// function, arrow or editing key has no character: the keyboard hands it on as the escape
// sequence ESC [ ~, which the console's key reader takes as one function key, as it takes the
// sequences of a Linux terminal. Modifier keys on their own are no key for the operator.
#pragma once

#include <windows.h>

namespace tarnwick {

// A key press that stands for a function, arrow or editing key (no character of its own);
// false for modifier keys on their own.
bool IsFunctionKey(WORD virtualKey);

}  // namespace tarnwick
