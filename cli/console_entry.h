// SPDX-License-Identifier: MIT
// console_entry.h - TarnwickCL from its command line to its exit status.
//
// TarnwickCL [options] PORT command [argument]: prints the banner, records the leading options,
// opens the port, runs the command, closes the port. PORT is COMn (any letter case) or a
// device path (a word that begins with "/"). Standard output carries what the protocol and
// the usage text say; standard error what the console adds for a Linux user: why a port could
// not be opened, which device a COM port stands for before the search starts (at debug level
// 5 and above, or when standard error is a terminal), that the device has gone, that no
// adapter was found.
//
// With --json among the options, standard output gets one JSON object at the end of the run
// (status_document.h) and everything else goes to standard error. --forget among the options
// clears the characteristics remembered for the port before anything else happens. --settings
// FILE, --settings-include LIST and --verify go with program (program_command.h); the file is
// read, and refused with status 2, before the port is opened. A word after a known command
// that it does not take (an option put after the port, a word beyond connect's name) is
// refused with status 2 before the port is opened (command_words.h).
//
// TarnwickCL --help, --version and --ports (as the first word) print the usage text with the
// Linux specifics, the version line, or the serial ports of this machine, and exit with 0; a
// word after them (but --json after --ports) is refused with status 2.
//
// Index
//   BannerName(argv0)        the name the banner shows
//   ConsoleRun               how a run ended: its exit status and the signal that interrupted it
//   RunConsole(argc, argv)   the whole run; how it ended
#pragma once

#include <string>

// The program name the banner shows for argv[0]: everything up to and including the last
// "\", ":" or "/" dropped (a "\" or ":" in the very first position is not looked at), then
// cut at the first ".".
std::string BannerName(const char* invokedAs);

// How a run ended: its exit status (exit_status.h), and the signal that interrupted it (0 for
// none). When a signal interrupted it, everything has been cleaned up, no JSON document has been
// written, and the caller ends the process by that signal (EndBySignal).
struct ConsoleRun {
  int status = 0;
  int signal = 0;
};

// The whole run.
ConsoleRun RunConsole(int argc, char** argv);
