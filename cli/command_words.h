// SPDX-License-Identifier: MIT
// command_words.h - the words of a command line that no part of it takes.
//
// Options stand before the port; after the port come the command word and, for connect, the
// name of the slave. A word beyond these would go unread, and a script that put an option
// there (COM3 program --settings golden.json --verify) would be told "Device Programmed" for
// what it never asked. So the first such word is refused before the port is opened, in one
// line that names it and says where options go. The same holds for the options that stand
// alone: --help and --version take no other word, --ports only --json.
//
// Index
//   ExtraCommandWord(words, count)   the refusal of a word after a known command; "" for none
//   IsStandAloneOption(word)          --help, --version, --ports
//   ExtraStandAloneWord(argc, argv)  the refusal of a word after a stand-alone option
#pragma once

#include <string>

// words[0] is a known command word, words[1] on what follows it on the command line (count
// words in all). The line for standard error that refuses the first word the command does not
// take; "" when it takes them all: connect takes one name (that does not begin with "-"), the
// other commands no word.
std::string ExtraCommandWord(char** words, int count);

bool IsStandAloneOption(const char* word);

// argv[1] is a stand-alone option. The line that refuses the first word after it that it does
// not take; "" when there is none.
std::string ExtraStandAloneWord(int argc, char** argv);
