// SPDX-License-Identifier: MIT
// piped_answers.h - the operator prompts answered line by line from input that is no terminal.
//
// A script answers the prompts with lines, one line per prompt, written ahead of time:
//   OK or Cancel      an empty line is Enter (OK), "c" is Cancel
//   more slaves       "y" Yes, "n" No, "c" Cancel
//   a value list      one digit from 1 to the list's length (at most 9)
//   the adapter name  the whole line, whatever it holds (also an empty one)
// A line that answers nothing is skipped and the next line is read; a line end may be
// "\n" or "\r\n". What to do at the end of the input (Cancel) is up to the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class PipedPrompt { kOkCancel, kMoreSlaves, kSelectValue, kAdapterName };

// A line of input without its line end: a carriage return that ends it is dropped.
std::string_view PipedLine(std::string_view line);

// The prompt's result for the line (a prompt's usual results: 0 OK or Yes, 1 No, LINK_ABORTED
// Cancel, a value index, 0 for a name); nullopt when the line answers nothing. valueCount is
// the length of the value list (kSelectValue only).
std::optional<int32_t> PipedAnswer(PipedPrompt prompt, std::string_view line, int valueCount = 0);
