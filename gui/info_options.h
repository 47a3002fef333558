// SPDX-License-Identifier: MIT
// info_options.h - Tarnwick --help and --version: answered before any window system is needed.
#pragma once

// When the command line holds --help or --version, prints the text to standard output and
// returns true: the program then ends with status 0 without opening a window (no display is
// needed). Otherwise returns false and prints nothing.
bool AnswerInfoOption(int argc, char** argv);
