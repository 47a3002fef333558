// SPDX-License-Identifier: MIT
#include "console_output.h"

#include <cstdio>
#include <cstring>

#include "exit_status.h"
#include "outcome_texts.h"
#include "stream_writes.h"

using tarnwick::StandardStream;

namespace {

// Set once FinishConsoleOutput has closed standard output, so that ConsoleTell stops flushing it.
bool outputClosed = false;  // standard output may no longer be touched

}  // namespace

void ConsoleOutput::Output(const char* text, bool raw) {
  // Raw text is dropped whole when showRaw is off; a line gets "\r\n" after it, and raw text gets
  // nothing added.
  if (raw && !showRaw_) return;
  std::string written = text == nullptr ? "" : text;
  if (!raw) written += "\r\n";
  tarnwick::WriteFlushed(stream_, written);
}

bool ConsoleWrite(const std::string& text) { return tarnwick::WriteFlushed(stdout, text) == 0; }

void ConsoleTell(const std::string& text) {
  // Standard output is flushed first, so the message on standard error comes after what standard
  // output already holds.
  if (!outputClosed) std::fflush(stdout);
  tarnwick::WriteFlushed(stderr, "TarnwickCL: " + text + "\n");
}

int OutputLostStatus(int status) {
  const int output = tarnwick::StreamLost(StandardStream::kOutput);
  const int error = tarnwick::StreamLost(StandardStream::kError);
  if (output == 0 && error == 0) return status;
  // When standard error failed too, this line could not be written, so only the status changes.
  if (error == 0) {
    std::string text = "standard output could not be written (";
    text += std::strerror(output);
    text += "): the output was lost";
    if (status != EXIT_STATUS_OUTPUT_LOST) {
      text += "; the run would have ended with exit status " + std::to_string(status) + " (" +
              ExitStatusMeaning(status) + ")";
    }
    ConsoleTell(text);
  }
  return EXIT_STATUS_OUTPUT_LOST;
}

int FinishConsoleOutput(int status) {
  const bool lostBefore = status == EXIT_STATUS_OUTPUT_LOST;
  const int closing = tarnwick::CloseStandardOutput();
  outputClosed = true;
  // A status that already says the output was lost is returned unchanged, whatever the close
  // reports.
  if (closing == 0 || lostBefore) return status;
  return OutputLostStatus(status);
}
