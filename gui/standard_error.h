// SPDX-License-Identifier: MIT
// standard_error.h - the dialog's lines on standard error: "Tarnwick: " text and a line end,
// flushed at once (a failed write is recorded as stream_writes.h records it, never fatal).
#pragma once

#include <string>

void TellOnStandardError(const std::string& text);
