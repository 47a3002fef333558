#include "single_adapter_commands.h"

#include <cstdio>

#include "ascii_case.h"
#include "console_session.h"
#include "link_establishment.h"
#include "programming.h"
#include "status_codes.h"
#include "status_query.h"

namespace {

struct SingleAdapterCommand {
  const char* word;
  int32_t (*operation)(AdapterSession& session);
  const char* resultLine;  // printed when the operation returns 0; nullptr: none
  int32_t noAdapter;       // the status with which the operation says it found no adapter
};

// The reset looks for the adapter itself after every "ATZ0": its failure is that none answered.
const SingleAdapterCommand kCommands[] = {
    {"status", QueryDevice, nullptr, LINK_NO_ADAPTER},
    {"program", ProgramDevice, "Device Programmed", PROGRAM_NO_ADAPTER},
    {"reset", DeviceReset, "Device Resetted", LINK_FAILED},
};

}  // namespace

bool IsSingleAdapterCommand(const char* word) {
  if (word == nullptr) return false;
  for (const SingleAdapterCommand& command : kCommands) {
    if (tarnwick::CompareIgnoringCase(word, command.word) == 0) return true;
  }
  return false;
}

bool RunSingleAdapterCommand(const char* word, AdapterSession& session, OperationOutcome* outcome) {
  if (word == nullptr) return false;
  for (const SingleAdapterCommand& command : kCommands) {
    if (tarnwick::CompareIgnoringCase(word, command.word) != 0) continue;
    int32_t status;
    {
      ConsoleSession console(session);
      status = ConsoleSession::Result(session, command.operation(session));
    }
    if (status == LINK_OK && command.resultLine != nullptr) {
      std::printf("%s\n", command.resultLine);
      std::fflush(stdout);
    }
    if (outcome != nullptr) {
      outcome->status = status;
      outcome->noAdapter = status == command.noAdapter;
    }
    return true;
  }
  return false;
}
