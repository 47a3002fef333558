// SPDX-License-Identifier: MIT
// option_parser.h - the options of TarnwickCL.
//
// An option is one word: "-", a lower-case letter and the value written directly after it.
// A valid option is recorded in the settings table (or the debug level); an invalid one is
// reported through TraceOut with code 0x20000, whose result the caller exits with. Two long
// options may stand among them: --json and --forget.
#pragma once

#include <cstdint>

#include "adapter_session.h"

// Records the option word in the session; 0, or the status of its error report (0x20000).
int32_t ParseOption(AdapterSession& session, const char* word);

// The long options that may stand among the options before the port.
struct LongOptions {
  bool json = false;    // --json: one JSON object on standard output, the lines on standard error
  bool forget = false;  // --forget: forget the characteristics remembered for the port
};

// Records --json or --forget in *options; false for any other word.
bool ParseLongOption(const char* word, LongOptions* options);

// The long options among the leading option words of a command line (argv[1] on, up to the
// first word that does not begin with "-").
LongOptions LeadingLongOptions(int argc, char** argv);
