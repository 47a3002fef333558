// SPDX-License-Identifier: MIT
// help_text.h - what TarnwickCL --help prints after the usage text: the platform's port words
// (kLinuxPortHelp or kWindowsPortHelp), the long options and exit statuses (kCommonHelp, the
// platform's --forget lines, kCommonHelpAfterForget), and how an interrupt ends the program
// (kLinuxSignalHelp or kWindowsSignalHelp).
#pragma once

// Printed on Linux instead of kWindowsPortHelp; the leading and trailing "\n" set it apart from
// the usage text above and the long options below by blank lines.
inline constexpr const char kLinuxPortHelp[] =
    "\n"
    "On Linux:\n"
    "  The port is COMn or a device path. A word that begins with \"/\" opens that device,\n"
    "  for example /dev/ttyUSB0 or /dev/serial/by-id/usb-...-port0 (a name that stays the\n"
    "  same when the adapter is plugged in again).\n"
    "  COMn is the device that the symbolic link $XDG_CONFIG_HOME/seralto/comn points to\n"
    "  (~/.config/seralto/comn by default); without such a link COMn is /dev/ttyS(n-1).\n"
    "\n";

// The Windows counterpart, which also says where MultiPair.ini is kept; the Linux text says
// nothing about that file.
inline constexpr const char kWindowsPortHelp[] =
    "\n"
    "On Windows:\n"
    "  The port is COMn, the name Windows gives the port (COM10 and above too).\n"
    "  MultiPair.ini is in your Documents folder.\n"
    "\n";

// Printed right after the platform's port words and before its --forget lines, so it ends inside
// the list of options with no blank line: the --forget entry must carry on its indentation and
// column.
inline constexpr const char kCommonHelp[] =
    "  TarnwickCL --ports     lists the serial devices of this machine and the COM links\n"
    "  TarnwickCL --ports --json  the same list as one JSON object on standard output\n"
    "  TarnwickCL --help      this text\n"
    "  TarnwickCL --version   the version line\n"
    "\n"
    "  Among the options before the port:\n"
    "  --json     one JSON object on standard output at the end (port, characteristics,\n"
    "             firmware, the settings read, the exit status); the lines on standard error;\n"
    "             its formatVersion is raised when a member goes or changes, not for new ones\n";

// Where the memory that --forget clears is kept: the user's cache folder on Linux, the local
// application data on Windows.
inline constexpr const char kLinuxForgetHelp[] =
    "  --forget   forget where the adapter on this port answered last (the search tries that\n"
    "             first; remembered in $XDG_CACHE_HOME/tarnwick, ~/.cache/tarnwick by default)\n";

// The doubled backslash prints as one; %LOCALAPPDATA% is printed as it stands, for the reader to
// expand.
inline constexpr const char kWindowsForgetHelp[] =
    "  --forget   forget where the adapter on this port answered last (the search tries that\n"
    "             first; remembered in %LOCALAPPDATA%\\tarnwick)\n";

// Carries the list of options on after the --forget lines, then the exit statuses, which have to
// agree with the table in exit_status.h and with ExitStatusMeaning in json_report.cpp. Status 1's
// line is split over two literals only in the source; it prints as one line.
inline constexpr const char kCommonHelpAfterForget[] =
    "  --settings FILE  program: the settings FILE holds, the JSON object that\n"
    "             TarnwickCL --json PORT status writes (options on the command line win);\n"
    "             a file that is not exactly one such object, or where a setting it copies\n"
    "             breaks its rule, is refused before the port is opened (status 2)\n"
    "  --settings-include LIST  program --settings: copy what identifies a unit too:\n"
    "             name (the adapter name), remote (the remote address) or name,remote\n"
    "  --verify   program: read every setting sent back after the last command; one that\n"
    "             reads differently or cannot be read ends with status 11, its row on\n"
    "             standard error\n"
    "  From a pipe or a file each prompt takes the next line: empty is Enter, c Cancel, y/n,\n"
    "  a digit from a list, or the name; an adapter that stays on the port where another was\n"
    "  asked for cancels after three rounds.\n"
    "\n"
    "Exit status:\n"
    "  0  success (or the port was opened and no command was given)\n"
    "  1  the usage text was printed (no arguments, no or malformed port word, unknown "
    "command)\n"
    "  2  an invalid option (its message was printed), a settings file refused, or a word\n"
    "     after the command that it does not take (options go before the port)\n"
    "  3  the adapter did not take a command (no echo, no \"OK\", no reply line, escape failed,\n"
    "     no CONNECT/DISCONNECT)\n"
    "  4  no adapter found on the port (the link search and the reset found nothing, or the\n"
    "     input ended at the reset's advice)\n"
    "  5  the port could not be opened (standard error says why)\n"
    "  6  the device disappeared during the operation (USB adapter pulled out, hang-up)\n"
    "  7  MultiPair.ini could not be read or written (or there is no documents folder)\n"
    "  8  connect: no adapter name given, or the name is not in MultiPair.ini\n"
    "  9  cancelled at a prompt (c, or the end of the input)\n"
    "  10 the output was lost: standard output or error could not be written (the reader of\n"
    "     a pipe went away, the disk is full); the command still ran to its end, a prompt\n"
    "     nobody could read was cancelled\n"
    "  11 program --verify: programmed, but a setting does not read back as sent or could\n"
    "     not be read, or the adapter did not answer the read-back (standard error names\n"
    "     the rows)\n";

// Follows kCommonHelpAfterForget, which already ends in a line end. A shell reports 128 plus the
// signal number: SIGINT 2 gives 130, SIGQUIT 3 gives 131, SIGTERM 15 gives 143 and SIGHUP 1 gives
// 129. "Ctrl-\\" in the source prints as Ctrl-\.
inline constexpr const char kLinuxSignalHelp[] =
    "  Ctrl-C, Ctrl-\\ (SIGQUIT), SIGTERM or a hang-up (SIGHUP) aborts the operation cleanly\n"
    "  (port closed, terminal restored), then the program ends by that signal (a shell sees\n"
    "  130, 131, 143 or 129).\n"
    "  --help, --version and --ports exit with 0 (10 when their output is lost).\n";

// The Windows signal lines mention no terminal restore, and the status is one fixed value rather
// than one per signal; the last line is the same as on Linux.
inline constexpr const char kWindowsSignalHelp[] =
    "  Ctrl-C, Ctrl-Break or closing the console window aborts the operation cleanly (port\n"
    "  closed), then the program ends with the interrupted status (0xC000013A).\n"
    "  --help, --version and --ports exit with 0 (10 when their output is lost).\n";
