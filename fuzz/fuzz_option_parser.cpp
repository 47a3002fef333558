// SPDX-License-Identifier: MIT
// fuzz_option_parser - argument words through the option parser and the console entry.
//
// The input is a list of words separated by NUL bytes (an argument word can hold any byte but
// NUL). Every word goes through ParseOption on a fresh settings table; then the whole word
// list runs through RunConsole as its command line, with a port opener that refuses every COM
// number, so the entry reads the options, the port word and the command without any device.
// Checked: no crash, the statuses are the documented ones, the command buffers stay
// terminated within their size and never take a control character (it would split the AT
// command or be stored in the adapter).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "console_entry.h"
#include "control_characters.h"
#include "front_end.h"
#include "option_parser.h"
#include "port_backend.h"
#include "status_codes.h"

namespace {

class SilentFrontEnd final : public FrontEnd {
 public:
  void Output(const char*, bool) override {}
};

void CheckTerminated(const char* buffer, std::size_t size) {
  const std::size_t length = strnlen(buffer, size);
  if (length >= size) std::abort();
  if (HasControlCharacter(std::string_view(buffer, length))) std::abort();
}

void CheckTable(const AdapterSettings& settings) {
  CheckTerminated(settings.pinCommand, kPinCommandSize);
  CheckTerminated(settings.nameCommand, kNameCommandSize);
  CheckTerminated(settings.remoteCommand, kRemoteCommandSize);
  for (int index = 0; index < kSettingRows; ++index) {
    const AdapterSetting& row = settings[index];
    if (row.valueCount > 0 && (row.current < -1 || row.current >= row.valueCount)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The console entry prints its banner and messages: keep the fuzzer's output readable.
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  tarnwick::SetPortOpener([](int, int* error) -> std::unique_ptr<tarnwick::PortBackend> {
    *error = ENOENT;
    return nullptr;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  words.push_back(word);
  if (words.size() > 64) words.resize(64);

  static SilentFrontEnd silent;
  AdapterSession session(&silent);
  for (const std::string& w : words) {
    const int32_t status = ParseOption(session, w.c_str());
    if (status != LINK_OK && status != TRACE_REJECTED_INPUT) std::abort();
    CheckTable(session.settings);
  }

  // The console entry parses the same words into a session of its own.
  std::vector<char*> argv;
  std::string program = "TarnwickCL";
  argv.push_back(program.data());
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int status = RunConsole(static_cast<int>(argv.size() - 1), argv.data()).status;
  // --help, --version or --ports (0), the usage text (1), a rejected option (2), or the
  // refused port (5).
  if (status != 0 && status != 1 && status != 2 && status != 5) std::abort();
  return 0;
}
