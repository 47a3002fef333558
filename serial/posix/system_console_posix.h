// SPDX-License-Identifier: MIT
// system_console_posix.h - the terminal devices the kernel's console writes to, read from sysfs.
//
// Principles of operation
//   /sys/class/tty/console/active lists the devices the system console goes to, separated by
//   blanks ("tty0 ttyS0" on a machine with a screen and a serial console). A listed device
//   may itself forward to another: tty0 stands for the virtual console in front, whose name
//   is in /sys/class/tty/tty0/active. The chain is followed (each name once) and the device
//   numbers are read from /sys/class/tty/<name>/dev ("4:64"). /dev/console (5:1) and
//   /dev/tty0 (4:0) always count.
//
//   Parsing is pure, so hostile or odd sysfs text is tested without a machine that has it;
//   the sysfs folder is a parameter for fake trees.
//
// Index
//   ParseConsoleNames(text)                   the device names of an "active" file
//   ParseDeviceNumbers(text, &major, &minor)  "4:64" of a "dev" file
//   IsSystemConsole(sys, major, minor)        whether the device is (part of) the console
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The blank-separated names of text; names that could leave the tty folder ("..", "a/b",
// control characters) are left out.
std::vector<std::string> ParseConsoleNames(std::string_view text);

// "major:minor" with an optional line end; false for anything else.
bool ParseDeviceNumbers(std::string_view text, unsigned* major, unsigned* minor);

bool IsSystemConsole(const std::string& sys, unsigned major, unsigned minor);

}  // namespace tarnwick
