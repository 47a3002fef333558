// console_keyboard_win32.h - single keys from standard input on Windows.
//
// Principles of operation
//   From a console the keys are read as input events: unechoed, one key at a time, Enter as 13,
//   a character outside ASCII as its UTF-8 bytes (one key each), and a function, arrow or
//   editing key as one kFunctionKey. Events that are no key press (mouse, focus, window size,
//   key releases, Shift and the like on their own) are dropped. Key mode turns off the
//   console's line editing and echo and keeps its Ctrl-C processing, so that Ctrl-C reaches the
//   console control handler (console_interrupts_win32.h) instead of arriving as a key, as ISIG
//   does on Linux; EndKeyMode, and the destructor, put the console's own mode back.
//
//   From a pipe or a file every byte is a key, and the end of the input ends the keys.
//
//   Nothing here waits by itself: KeyWaiting looks, ReadKey takes a key that KeyWaiting has
//   seen (or waits for one when called without). A caller that waits for keys waits through the
//   process clock on Descriptor(), which the clock watches as a console or a pipe.
//
// Index
//   ConsoleKeyboard(input)        keys from a handle (default: standard input)
//   IsConsole()                   the input is a console
//   BeginKeyMode(), EndKeyMode()  unechoed single keys, and back
//   KeyWaiting()                  a key can be read now without waiting
//   ReadKey()                     the next key; kNoKey at the end of the input
//   DiscardInput()                drops what has been typed and not read
//   Ended()                       the input has ended
//   Descriptor()                  a C runtime descriptor of the input, for the clock's waits
#pragma once

#include <windows.h>

#include <deque>

namespace tarnwick {

class ConsoleKeyboard {
 public:
  static constexpr int kFunctionKey = 0x100;
  static constexpr int kNoKey = -1;

  explicit ConsoleKeyboard(HANDLE input = GetStdHandle(STD_INPUT_HANDLE));
  ~ConsoleKeyboard();
  ConsoleKeyboard(const ConsoleKeyboard&) = delete;
  ConsoleKeyboard& operator=(const ConsoleKeyboard&) = delete;

  bool IsConsole() const { return console_; }
  void BeginKeyMode();
  void EndKeyMode();
  bool KeyWaiting();
  int ReadKey();
  void DiscardInput();
  bool Ended() const { return ended_; }
  int Descriptor();

 private:
  // Console: turns the next waiting input events into pending bytes; true when one came.
  bool TakeConsoleEvents(bool wait);
  // Adds the UTF-8 bytes of a UTF-16 unit as keys (pairs of surrogates are joined first).
  void AddCharacter(wchar_t unit);

  HANDLE input_;
  bool console_ = false;
  bool keyMode_ = false;
  DWORD savedMode_ = 0;
  bool ended_ = false;
  int descriptor_ = -1;
  wchar_t highSurrogate_ = 0;
  std::deque<int> pending_;  // keys taken from the console and not read yet
};

// A key press that stands for a function, arrow or editing key (no character of its own);
// false for modifier keys on their own, which are no key for the operator.
bool IsFunctionKey(WORD virtualKey);

}  // namespace tarnwick
