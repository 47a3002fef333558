// SPDX-License-Identifier: MIT
// option_parser.h - the options of TarnwickCL.
//
// An option is one word: "-", a lower-case letter and the value written directly after it.
// A valid option is recorded in the settings table (or the debug level); an invalid one is
// reported through TraceOut with code 0x20000, and the parse returns that code (LINK_ABORTED
// once the session is aborted), which the caller exits with. Long
// options may stand among them: --json, --forget, --verify, --settings FILE and
// --settings-include LIST (the last two also as --settings=FILE, --settings-include=LIST).
#pragma once

#include <cstdint>
#include <string>

#include "adapter_session.h"

// Records the option word in the session; 0, or the status of its error report (0x20000).
int32_t ParseOption(AdapterSession& session, const char* word);

// The long options that may stand among the options before the port.
struct LongOptions {
  bool json = false;    // --json: one JSON object on standard output, the lines on standard error
  bool forget = false;  // --forget: forget the characteristics remembered for the port
  // --verify: program reads the settings it sent back.
  bool verify = false;
  // --settings FILE: program the settings that the status object in FILE holds.
  bool settings = false;
  std::string settingsFile;
  // --settings-include LIST: what identifies a unit ("name", "remote"), copied too.
  bool settingsInclude = false;
  std::string includeList;
};

// The long option at argv[at], if it is one: the number of words it takes (2 for --settings
// FILE and --settings-include LIST, 1 for the other ones and for --settings=FILE and
// --settings-include=LIST), recorded in *options; 0 when argv[at] is no long option; -1 when
// its value word is missing, with *error saying so.
int ParseLongOption(int argc, char** argv, int at, LongOptions* options, std::string* error);

// The long options among the leading option words of a command line (argv[1] on, up to the
// first word that does not begin with "-" and is no long option's value).
LongOptions LeadingLongOptions(int argc, char** argv);
