// SPDX-License-Identifier: MIT
// end_by_signal.h - ending the process by a signal, after the program has cleaned up.
//
// A program that catches SIGINT or SIGTERM to close its port and restore the terminal must
// still end by that signal, so that the shell that started it sees the interrupt (and stops a
// loop around it) instead of an ordinary exit status. EndBySignal restores the signal's
// default action, unblocks it (inside a handler it is blocked) and raises it; for SIGQUIT,
// whose default action also dumps core, the core file of a process that has cleaned up is
// switched off first. It is async-signal-safe: a handler may call it for a second signal that
// must end the process at once.
#pragma once

// Ends the process by signalNumber with its default action; exits with 128 + signalNumber
// only if that action did not end the process.
[[noreturn]] void EndBySignal(int signalNumber);
