// SPDX-License-Identifier: MIT
#include "info_options.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "standard_error.h"
#include "stream_writes.h"
#include "tarnwick_version.h"

namespace {

// The version macro is joined to the text at compile time.
constexpr char kVersionText[] =
    "Tarnwick Bluetooth-RS232 adapter configuration, version " TARNWICK_VERSION "\n";

constexpr char kHelpText[] =
    "Usage: Tarnwick [Qt-options]\n"
    "Configures a Bluetooth-to-RS232 wireless serial adapter in a dialog window.\n"
    "\n"
    "  --help      this text\n"
    "  --version   the version line\n"
    "\n"
    "The standard options of Qt applications, such as -platform NAME and -style NAME, are\n"
    "taken too; any other option ends the program with status 2. The console program\n"
    "TarnwickCL does the same from the command line; see Tarnwick(1) and TarnwickCL(1).\n";

// The options Qt takes (QGuiApplication, QApplication and the X11 platform), written with one
// "-": those followed by a value, and those that stand alone.
constexpr std::string_view kWithValue[] = {
    "-platform",
    "-platformpluginpath",
    "-platformtheme",
    "-plugin",
    "-qwindowgeometry",
    "-qwindowicon",
    "-qwindowtitle",
    "-session",
    "-display",
    "-geometry",
    "-title",
    "-icon",
    "-name",
    "-visual",
    "-style",
    "-stylesheet",
    "-qmljsdebugger",
};
constexpr std::string_view kAlone[] = {
    "-reverse", "-testability", "-nograb", "-dograb", "-sync", "-widgetcount", "-qdevel", "-qdebug",
};
// Options that carry their value after "=".
constexpr std::string_view kWithEquals[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};

// Only whole words match; options carrying "=" are checked by prefix separately.
template <std::size_t N>
bool Listed(const std::string_view (&list)[N], std::string_view word) {
  for (std::string_view option : list) {
    if (word == option) return true;
  }
  return false;
}

}  // namespace

bool AnswerInfoOption(int argc, char** argv, int* exitStatus) {
  const char* text = nullptr;
  // The scan stops at the first --help or --version, so "--version --help" prints only the version
  // line.
  for (int i = 1; i < argc && text == nullptr; ++i) {
    if (argv[i] == nullptr) continue;
    if (std::strcmp(argv[i], "--help") == 0) text = kHelpText;
    if (std::strcmp(argv[i], "--version") == 0) text = kVersionText;
  }
  if (text == nullptr) return false;
  // A write error is kept first; the closing error counts only when the write succeeded, so the
  // reason reported is the first failure.
  int error = tarnwick::WriteFlushed(stdout, text);
  const int closing = tarnwick::CloseStandardOutput();
  if (error == 0) error = closing;
  *exitStatus = 0;
  if (error != 0) {
    TellOnStandardError(std::string("standard output could not be written (") +
                        std::strerror(error) + ")");
    *exitStatus = 1;
  }
  return true;
}

const char* UnknownOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    std::string_view word = argv[i];
    // A word without a leading "-", a lone "-" and "--" are all operands. "--" does not end the
    // options: later words are still checked.
    if (word.size() < 2 || word[0] != '-' || word == "--") continue;  // an operand
    if (word == "--help" || word == "--version") continue;
    // "--platform" becomes "-platform". The two info options were passed above, so they never
    // reach the lists.
    if (word.starts_with("--")) word.remove_prefix(1);  // Qt takes both spellings
    if (Listed(kAlone, word)) continue;
    if (Listed(kWithValue, word)) {
      // The next word is skipped whatever it is, so in "-style -foo", "-foo" is the value. When
      // the option is last, i passes argc and the loop ends.
      ++i;  // its value, whatever it looks like
      continue;
    }
    bool withEquals = false;
    // "-style=fusion" passes by its prefix, while a bare "-style" matched kWithValue above.
    for (std::string_view prefix : kWithEquals) withEquals = withEquals || word.starts_with(prefix);
    // The word is returned as typed, keeping a "--" spelling that was trimmed only for matching.
    if (!withEquals) return argv[i];
  }
  return nullptr;
}

bool RefuseUnknownOption(int argc, char** argv) {
  const char* unknown = UnknownOption(argc, argv);
  if (unknown == nullptr) return false;
  TellOnStandardError(std::string("unknown option ") + unknown);
  // The result of writing the usage is not checked; the refusal stands either way.
  tarnwick::WriteFlushed(stderr, kHelpText);
  return true;
}
