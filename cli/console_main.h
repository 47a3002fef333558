// SPDX-License-Identifier: MIT
// console_main.h - the TarnwickCL process from its start to its end.
//
// Before anything opens a file, a closed standard stream gets the null device (a port opened
// then would become standard input or output); SIGPIPE is ignored, so that a reader that goes
// away makes a write fail (exit status 10) instead of ending the program half way through the
// adapter's commands. Then the run (console_entry.h); a run that a signal interrupted ends the
// process by that signal after its clean-up, any other ends with its exit status, the output
// flushed and closed (console_output.h).
//
// main() only calls ConsoleMain, so that the tests run the whole process in a child of theirs.
//
// Index
//   ConsoleMain(argc, argv)   the exit status of the process (it does not return when a
//                             signal ended the run)
#pragma once

int ConsoleMain(int argc, char** argv);
