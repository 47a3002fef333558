// SPDX-License-Identifier: MIT
#include "standard_error.h"

#include <cstdio>

#include "stream_writes.h"

// The prefix and line end are added here, so callers pass the bare text.
void TellOnStandardError(const std::string& text) {
  tarnwick::WriteFlushed(stderr, "Tarnwick: " + text + "\n");
}
