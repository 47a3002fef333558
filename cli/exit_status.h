// SPDX-License-Identifier: MIT
// exit_status.h - the exit statuses of TarnwickCL: one table, one function for an operation.
//
//   0  success (or the port was opened and no command was given)
//   1  the usage text was printed (no arguments, no or malformed port word, unknown command)
//   2  an invalid option (its message was printed), a settings file (--settings) refused, or
//      a word after the command that it does not take (options go before the port)
//   3  the adapter did not take a command (no echo, no "OK", no reply line, escape failed, no
//      CONNECT/DISCONNECT)
//   4  no adapter found on the port (the link search and the reset found nothing, or the
//      input ended at the reset's advice: standard error says so)
//   5  the port could not be opened ("Error Opening COM port"; standard error says why)
//   6  the device disappeared during the operation (USB adapter pulled out, hang-up)
//   7  MultiPair.ini could not be read or written, holds an invalid record or one cut short,
//      or the documents folder is not available (standard error names the path and reason)
//   8  connect: no adapter name given, or the name is not in MultiPair.ini (what the operator
//      named was refused: Outcome::kRejectedInput)
//   9  cancelled at a prompt (c, or the end of the input)
//  10  the output was lost: standard output or standard error could not be written (the
//      reader went away, the disk is full); the command still ran to its end, a prompt
//      that could not be shown was answered Cancel (console_output.h)
//  11  program --verify: every command was taken, but a setting read back is not what was
//      sent, could not be read, or the adapter did not answer the read-back (standard error
//      names the rows)
//   Ctrl-C, SIGTERM, SIGHUP or SIGQUIT: the operation is aborted cleanly (port closed,
//   terminal restored), then the process ends by that signal (a shell sees 130, 143, 129 or
//   131; console_signals.h).
//   --help, --version and --ports exit 0 (10 when their output could not be written).
//
// The operation's status is one value (operation_status.h), and each of its outcomes has one
// exit status (the table of outcome_texts.h, with the words for each status). 10 decides over the
// others (standard error names the status the run would have had).
#pragma once

#include "operation_status.h"
#include "outcome_texts.h"

// The exit status of an operation that ended with status.
int OperationExitStatus(const OperationStatus& status);
