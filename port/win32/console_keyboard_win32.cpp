// console_keyboard_win32.cpp - console input events and piped bytes as the operator's keys.
#include "console_keyboard_win32.h"

#include <fcntl.h>
#include <io.h>

namespace tarnwick {
namespace {

// How many input events each ReadConsoleInputW call takes at most.
constexpr DWORD kEventBatch = 64;

// Each byte of the UTF-8 form becomes a key of its own; for example U+00E9 gives 0xC3 then 0xA9.
void AddUtf8(std::deque<int>* keys, unsigned long code) {
  if (code < 0x80) {
    keys->push_back(static_cast<int>(code));
  } else if (code < 0x800) {
    keys->push_back(static_cast<int>(0xc0 | (code >> 6)));
    keys->push_back(static_cast<int>(0x80 | (code & 0x3f)));
  } else if (code < 0x10000) {
    keys->push_back(static_cast<int>(0xe0 | (code >> 12)));
    keys->push_back(static_cast<int>(0x80 | ((code >> 6) & 0x3f)));
    keys->push_back(static_cast<int>(0x80 | (code & 0x3f)));
  } else {
    keys->push_back(static_cast<int>(0xf0 | (code >> 18)));
    keys->push_back(static_cast<int>(0x80 | ((code >> 12) & 0x3f)));
    keys->push_back(static_cast<int>(0x80 | ((code >> 6) & 0x3f)));
    keys->push_back(static_cast<int>(0x80 | (code & 0x3f)));
  }
}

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
    // A virtual key code of 0 stands for no key.
    case 0: return false;
    default: return true;
  }
}

ConsoleKeyboard::ConsoleKeyboard(HANDLE input) : input_(input) {
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console, so pipes and files are read as raw bytes instead.
  console_ = input_ != nullptr && input_ != INVALID_HANDLE_VALUE && GetConsoleMode(input_, &mode);
  // Without a handle there is no input at all: ReadKey gives kNoKey and KeyWaiting false.
  if (input_ == nullptr || input_ == INVALID_HANDLE_VALUE) ended_ = true;
}

ConsoleKeyboard::~ConsoleKeyboard() {
  EndKeyMode();
  if (descriptor_ >= 0) _close(descriptor_);  // it owns a duplicate of the handle only
}

void ConsoleKeyboard::BeginKeyMode() {
  if (!console_ || keyMode_) return;
  // The mode read here is what EndKeyMode puts back.
  if (!GetConsoleMode(input_, &savedMode_)) return;
  DWORD keys = savedMode_;
  keys &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
  keys |= ENABLE_PROCESSED_INPUT;  // Ctrl-C goes to the control handler, not into the keys
  if (SetConsoleMode(input_, keys)) keyMode_ = true;
}

void ConsoleKeyboard::EndKeyMode() {
  if (!keyMode_) return;
  SetConsoleMode(input_, savedMode_);
  keyMode_ = false;
}

void ConsoleKeyboard::AddCharacter(wchar_t unit) {
  // The high half waits for its low half; a second high half replaces the first.
  if (unit >= 0xd800 && unit <= 0xdbff) {
    highSurrogate_ = unit;
    return;
  }
  if (unit >= 0xdc00 && unit <= 0xdfff) {
    if (highSurrogate_ != 0) {
      // For example 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      const unsigned long code = 0x10000 +
                                 ((static_cast<unsigned long>(highSurrogate_) - 0xd800) << 10) +
                                 (static_cast<unsigned long>(unit) - 0xdc00);
      AddUtf8(&pending_, code);
    }
    // A low half without a high half before it is dropped.
    highSurrogate_ = 0;
    return;
  }
  // A plain unit after a lone high half drops that half.
  highSurrogate_ = 0;
  AddUtf8(&pending_, unit);
}

bool ConsoleKeyboard::TakeConsoleEvents(bool wait) {
  // Loops because a batch may hold only releases, mouse or focus events and add no key.
  while (pending_.empty()) {
    DWORD available = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &available)) {
      ended_ = true;
      return false;
    }
    // Nothing is waiting and the caller asked not to block.
    if (available == 0 && !wait) return false;
    INPUT_RECORD events[kEventBatch];
    DWORD count = 0;
    // Blocks only when waiting was asked for; otherwise events are known to be there.
    if (!ReadConsoleInputW(input_, events, kEventBatch, &count)) {
      ended_ = true;
      return false;
    }
    for (DWORD i = 0; i < count; ++i) {
      if (events[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = events[i].Event.KeyEvent;
      if (!key.bKeyDown) continue;
      // A repeat count of 0 is taken as one press.
      for (WORD repeat = 0; repeat < (key.wRepeatCount > 0 ? key.wRepeatCount : 1); ++repeat) {
        // Enter arrives here as character 13; keys with no character fall to IsFunctionKey.
        if (key.uChar.UnicodeChar != 0) {
          AddCharacter(key.uChar.UnicodeChar);
        } else if (IsFunctionKey(key.wVirtualKeyCode)) {
          pending_.push_back(kFunctionKey);
        }
      }
    }
  }
  return true;
}

bool ConsoleKeyboard::KeyWaiting() {
  if (!pending_.empty()) return true;
  if (ended_) return false;
  if (console_) return TakeConsoleEvents(false);
  switch (GetFileType(input_)) {
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      // A pipe that has been closed counts as waiting: the read finds its end.
      if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr)) return true;
      return available > 0;
    }
    // A disk file always has a byte or its end ready, so a read never blocks.
    case FILE_TYPE_DISK: return true;
    default: return false;
  }
}

int ConsoleKeyboard::ReadKey() {
  if (pending_.empty()) {
    if (ended_) return kNoKey;
    if (console_) {
      if (!TakeConsoleEvents(true)) return kNoKey;
    } else {
      unsigned char byte = 0;
      DWORD got = 0;
      // A piped byte is returned at once without passing through pending_; a failed read or zero
      // bytes marks the end.
      if (!ReadFile(input_, &byte, 1, &got, nullptr) || got == 0) {
        ended_ = true;
        return kNoKey;
      }
      return byte;
    }
  }
  const int key = pending_.front();
  pending_.pop_front();
  return key;
}

void ConsoleKeyboard::DiscardInput() {
  pending_.clear();
  highSurrogate_ = 0;
  // Only console input is flushed; bytes waiting in a pipe or file stay.
  if (console_) FlushConsoleInputBuffer(input_);
}

int ConsoleKeyboard::Descriptor() {
  // The descriptor is made once and then reused; after the end without one, -1 is given.
  if (descriptor_ >= 0 || ended_) return descriptor_;
  // A duplicate of the handle, so that closing the descriptor leaves the input itself open.
  HANDLE duplicate = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), input_, GetCurrentProcess(), &duplicate, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return -1;
  }
  descriptor_ = _open_osfhandle(reinterpret_cast<intptr_t>(duplicate), _O_RDONLY);
  // When the runtime refuses the handle, the duplicate is closed again so nothing stays open.
  if (descriptor_ < 0) CloseHandle(duplicate);
  return descriptor_;
}

}  // namespace tarnwick
