// SPDX-License-Identifier: MIT
// stream_writes.h - writes to the standard streams that may fail, and what was lost.
//
// Principles of operation
//   The reader of a program's output may go away (`| head -c1`, `| grep -m1`), or the file
//   it writes to fill up (`>/dev/full`). A write that fails then must neither kill the program
//   (a broken pipe is an error number, not SIGPIPE: IgnoreBrokenPipes in standard_streams.h)
//   nor stop what the program is doing with an adapter half way; the program carries on, and
//   at its end says that its output was lost.
//
//   Every write goes through WriteFlushed, which writes and flushes and gives the error number
//   of the failure. A failure on standard output or standard error is remembered for the whole
//   process (the first error number of each stream), so that the end of the program can ask
//   StreamLost whatever wrote the text. CloseStandardOutput is the last step of a program:
//   standard output flushed and closed (a file system may report a failed write only at the
//   close), standard error flushed; a failure then counts as lost as well.
//
//   The streams' own error indicators are cleared before each write, so that every write says
//   whether it reached its reader; the remembered loss stays until ForgetLostStreams.
//
// Index
//   WriteFlushed(stream, text)   writes and flushes: 0, or the error number of the failure
//   StreamLost(stream)           the first error number of standard output or error; 0: none
//   NoteStreamLost(stream, err)  remembers a loss found elsewhere (the first one stays)
//   ForgetLostStreams()          nothing lost from now on (a program run again in a test)
//   CloseStandardOutput()        the end of a program: 0, or the error number of the failure
#pragma once

#include <cstdio>
#include <string_view>

#include "standard_streams.h"

namespace tarnwick {

int WriteFlushed(std::FILE* stream, std::string_view text);
int StreamLost(StandardStream stream);
void NoteStreamLost(StandardStream stream, int error);
void ForgetLostStreams();
int CloseStandardOutput();

}  // namespace tarnwick
