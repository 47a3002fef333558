// SPDX-License-Identifier: MIT
// info_options.h - Tarnwick --help and --version: answered before any window system is needed.
#pragma once

// When the command line holds --help or --version, prints the text to standard output, closes
// it and returns true: the program then ends with *exitStatus without opening a window (no
// display is needed): 0, or 1 when standard output could not be written (the reason on
// standard error). Otherwise returns false and prints nothing.
bool AnswerInfoOption(int argc, char** argv, int* exitStatus);
