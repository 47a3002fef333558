// SPDX-License-Identifier: MIT
// info_options.h - Tarnwick's command line, read before any window system is needed: --help
// and --version answered, every other option checked against those Qt takes.
#pragma once

// When the command line holds --help or --version, prints the text to standard output, closes
// it and returns true: the program then ends with *exitStatus without opening a window (no
// display is needed): 0, or 1 when standard output could not be written (the reason on
// standard error). Otherwise returns false and prints nothing.
bool AnswerInfoOption(int argc, char** argv, int* exitStatus);

// The first word of the command line that is an option neither Tarnwick nor Qt takes (the
// standard options of QGuiApplication and QApplication, those of the X11 platform, each with
// "-" or "--"); nullptr when there is none. Words that are no option (an operand) pass.
const char* UnknownOption(int argc, char** argv);

// When the command line holds an unknown option, tells it with the usage on standard error
// and returns true: the program then ends with status 2 without opening a window.
bool RefuseUnknownOption(int argc, char** argv);
