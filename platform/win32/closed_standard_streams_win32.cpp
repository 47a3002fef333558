// SPDX-License-Identifier: MIT
// closed_standard_streams_win32.cpp - closed standard streams on Windows.
//
// A Windows process started without a standard handle has an invalid one, not a free number
// that the next opened file would take: reads from it fail at once (a prompt cancels) and
// writes go nowhere, so there is nothing to open.
#include "standard_streams.h"

namespace tarnwick {

bool OpenClosedStandardStreams() { return true; }

}  // namespace tarnwick
