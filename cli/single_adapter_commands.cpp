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
};

const SingleAdapterCommand kCommands[] = {
    {"status", QueryDevice, nullptr},
    {"program", ProgramDevice, "Device Programmed"},
    {"reset", DeviceReset, "Device Resetted"},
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
    OperationStatus result;
    {
      ConsoleSession console(session);
      status = command.operation(session);
      result = session.Status(status);
    }
    if (status == LINK_OK && command.resultLine != nullptr) {
      std::printf("%s\n", command.resultLine);
      std::fflush(stdout);
    }
    if (outcome != nullptr) {
      outcome->status = status;
      outcome->result = result;
    }
    return true;
  }
  return false;
}
