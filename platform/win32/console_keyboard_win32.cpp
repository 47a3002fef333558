// SPDX-License-Identifier: MIT
// console_keyboard_win32.cpp - console input events and piped bytes as the operator's keys.
//
// A console gives its keys as input events: in key mode they become bytes here (unechoed, one
// key at a time, Enter as 13, a character outside ASCII as its UTF-8 bytes, a function, arrow
// or editing key as ESC [ ~). Events that are no key press (mouse, focus, window size, key
// releases, modifiers on their own) are dropped. Key mode turns off the console's line editing
// and echo and keeps its Ctrl-C processing, so that Ctrl-C reaches the control handler
// (signal_router_win32.cpp) instead of arriving as a key, as ISIG does on Linux. Out of key
// mode (SuspendKeyMode) a line is read with the console's own editing and echo, its CR LF
// given as LF.
//
// From a pipe or a file every byte is a key, and the end of the input ends the keys. The
// bytes of the one console keyboard of the process are kept here between calls.
//
// Keys typed ahead. A console holds the keys typed while the program is busy, and the prompts
// drain them before they ask. Under wine, a console on a Unix terminal takes keys from the
// terminal only once the program has asked for console input the first time (a wait on the
// input handle or a read), and then hands over what was typed until then a few hundred
// milliseconds later: a drain that asked only GetNumberOfConsoleInputEvents found nothing, and
// keys typed during a long search answered the prompt that followed. So entering key mode asks
// once at once (a wait of no time on the input handle), after which the keys come through as
// they are typed; and a drain waits SettleMs on the handle for keys still on their way.
#include "win32/console_keyboard_win32.h"

#include <io.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "console_keyboard.h"

namespace tarnwick {
namespace {

constexpr DWORD kEventBatch = 64;
// How long a drain waits for keys typed a moment before to reach the console's input.
constexpr int kSettleMs = 100;
constexpr DWORD kLineChunk = 256;

struct KeyboardState {
  int fd = -1;          // the descriptor the bytes below came from
  std::string pending;  // bytes taken from the console and not handed out yet
  wchar_t highSurrogate = 0;
};
KeyboardState state;

// The console mode to put back, readable from the control handler's thread.
std::atomic<HANDLE> savedConsole{nullptr};
std::atomic<DWORD> savedMode{0};
bool atexitInstalled = false;

HANDLE HandleOf(int fd) {
  if (fd < 0) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

KeyboardState& StateOf(int fd) {
  if (state.fd != fd) {
    state = KeyboardState{};
    state.fd = fd;
  }
  return state;
}

void AddUtf8(std::string* bytes, unsigned long code) {
  auto add = [bytes](unsigned long byte) { bytes->push_back(static_cast<char>(byte)); };
  if (code < 0x80) {
    add(code);
  } else if (code < 0x800) {
    add(0xc0 | (code >> 6));
    add(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    add(0xe0 | (code >> 12));
    add(0x80 | ((code >> 6) & 0x3f));
    add(0x80 | (code & 0x3f));
  } else {
    add(0xf0 | (code >> 18));
    add(0x80 | ((code >> 12) & 0x3f));
    add(0x80 | ((code >> 6) & 0x3f));
    add(0x80 | (code & 0x3f));
  }
}

// Adds the UTF-8 bytes of a UTF-16 unit (pairs of surrogates are joined first).
void AddCharacter(KeyboardState* keys, wchar_t unit) {
  if (unit >= 0xd800 && unit <= 0xdbff) {
    keys->highSurrogate = unit;
    return;
  }
  if (unit >= 0xdc00 && unit <= 0xdfff) {
    if (keys->highSurrogate != 0) {
      const unsigned long code =
          0x10000 + ((static_cast<unsigned long>(keys->highSurrogate) - 0xd800) << 10) +
          (static_cast<unsigned long>(unit) - 0xdc00);
      AddUtf8(&keys->pending, code);
    }
    keys->highSurrogate = 0;
    return;
  }
  keys->highSurrogate = 0;
  AddUtf8(&keys->pending, unit);
}

// Key mode: the key presses waiting in the console as bytes; false when the console failed.
bool TakeKeyEvents(HANDLE console, KeyboardState* keys) {
  for (;;) {
    DWORD available = 0;
    if (!GetNumberOfConsoleInputEvents(console, &available)) return false;
    if (available == 0) return true;
    INPUT_RECORD events[kEventBatch];
    DWORD count = 0;
    if (!ReadConsoleInputW(console, events, kEventBatch, &count)) return false;
    for (DWORD i = 0; i < count; ++i) {
      if (events[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = events[i].Event.KeyEvent;
      if (!key.bKeyDown) continue;
      for (WORD repeat = 0; repeat < (key.wRepeatCount > 0 ? key.wRepeatCount : 1); ++repeat) {
        if (key.uChar.UnicodeChar != 0) {
          AddCharacter(keys, key.uChar.UnicodeChar);
        } else if (IsFunctionKey(key.wVirtualKeyCode)) {
          keys->pending += "\x1b[~";
        }
      }
    }
  }
}

// Line mode: one line as the console edits and echoes it, once a key press waits; false when
// the console failed or the read was broken off (Ctrl-C).
bool TakeLine(HANDLE console, KeyboardState* keys) {
  DWORD available = 0;
  if (!GetNumberOfConsoleInputEvents(console, &available)) return false;
  if (available == 0) return true;
  // Events that are no key press would make the line read wait for a key: drop them first.
  INPUT_RECORD event;
  DWORD count = 0;
  while (PeekConsoleInputW(console, &event, 1, &count) && count == 1 &&
         !(event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown)) {
    ReadConsoleInputW(console, &event, 1, &count);
  }
  if (count == 0) return true;
  wchar_t line[kLineChunk];
  DWORD got = 0;
  if (!ReadConsoleW(console, line, kLineChunk, &got, nullptr)) return false;
  for (DWORD i = 0; i < got; ++i) {
    if (line[i] == L'\r' && i + 1 < got && line[i + 1] == L'\n') continue;
    AddCharacter(keys, line[i]);
  }
  return true;
}

bool SetMode(HANDLE console, DWORD mode) { return SetConsoleMode(console, mode) != 0; }

DWORD KeyModeOf(DWORD original) {
  DWORD keys = original & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
  return keys | ENABLE_PROCESSED_INPUT;  // Ctrl-C goes to the control handler
}

void RestoreAtExit() { RestoreTerminalFromSignal(); }

}  // namespace

bool IsFunctionKey(WORD virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case 0: return false;
    default: return true;
  }
}

void RestoreTerminalFromSignal() {
  const HANDLE console = savedConsole.load();
  if (console != nullptr) SetMode(console, savedMode.load());
}

bool ConsoleKeyboard::IsTerminal() const { return IsConsole(HandleOf(fd_)); }

bool ConsoleKeyboard::EnterKeyMode() {
  const HANDLE console = HandleOf(fd_);
  DWORD current = 0;
  if (!IsConsole(console) || !GetConsoleMode(console, &current)) return false;
  savedMode = current;
  savedConsole = console;
  if (!atexitInstalled) {
    std::atexit(RestoreAtExit);
    atexitInstalled = true;
  }
  if (!SetMode(console, KeyModeOf(current))) return false;
  // A first request for input: a console fed from a terminal starts taking its keys now.
  WaitForSingleObject(console, 0);
  return true;
}

void ConsoleKeyboard::LeaveKeyMode() {
  const HANDLE console = savedConsole.exchange(nullptr);
  if (console != nullptr) SetMode(console, savedMode.load());
}

void ConsoleKeyboard::SuspendKeyMode() {
  const HANDLE console = savedConsole.load();
  if (console != nullptr) SetMode(console, savedMode.load());
}

void ConsoleKeyboard::ResumeKeyMode() {
  const HANDLE console = savedConsole.load();
  if (console != nullptr) SetMode(console, KeyModeOf(savedMode.load()));
}

long ConsoleKeyboard::ReadWaiting(unsigned char* buffer, std::size_t max) {
  KeyboardState& keys = StateOf(fd_);
  const HANDLE input = HandleOf(fd_);
  if (keys.pending.empty() && IsConsole(input)) {
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    const bool taken =
        (mode & ENABLE_LINE_INPUT) != 0 ? TakeLine(input, &keys) : TakeKeyEvents(input, &keys);
    if (!taken && keys.pending.empty()) return -1;
  }
  if (!keys.pending.empty()) {
    const std::size_t n = keys.pending.size() < max ? keys.pending.size() : max;
    keys.pending.copy(reinterpret_cast<char*>(buffer), n);
    keys.pending.erase(0, n);
    return static_cast<long>(n);
  }
  if (IsConsole(input)) return 0;
  if (input == INVALID_HANDLE_VALUE) return -1;
  DWORD want = max > kLineChunk ? kLineChunk : static_cast<DWORD>(max);
  switch (GetFileType(input)) {
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      if (PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) {
        if (available == 0) return 0;
        if (available < want) want = available;
        break;
      }
      // A pipe whose writer has gone has ended. A pipe that cannot be looked into (wine's
      // pipes from the host) is read: the read waits for the next byte.
      if (GetLastError() == ERROR_BROKEN_PIPE) return -1;
      break;
    }
    case FILE_TYPE_DISK: break;
    default: return -1;  // the NUL device, or nothing that can be read
  }
  DWORD got = 0;
  if (want == 0) return 0;
  if (!ReadFile(input, buffer, want, &got, nullptr) || got == 0) return -1;
  return static_cast<long>(got);
}

int ConsoleKeyboard::SettleMs() const { return IsConsole(HandleOf(fd_)) ? kSettleMs : 0; }

void ConsoleKeyboard::DiscardTyped() {
  KeyboardState& keys = StateOf(fd_);
  keys.pending.clear();
  keys.highSurrogate = 0;
  const HANDLE input = HandleOf(fd_);
  if (IsConsole(input)) FlushConsoleInputBuffer(input);
}

}  // namespace tarnwick
