// SPDX-License-Identifier: MIT
// sim_options.cpp - parsing the command line of TarnwickSim.
#include "sim_options.h"

#include <cctype>
#include <cstdio>

namespace tarnwick {

const char kSimUsage[] =
    "Usage:\n"
    "  TarnwickSim [-v] [--adapter KEY=VALUE,...]... COMn -- COMMAND [ARGS...]\n"
    "      serve simulated adapters on a pseudo-terminal as COMn for one command, then exit\n"
    "      with its status (COMn is mapped in a private config folder)\n"
    "  TarnwickSim [-v] [--adapter KEY=VALUE,...]... COMn\n"
    "      serve until Ctrl-C, mapping $XDG_CONFIG_HOME/seralto/comN to the pseudo-terminal\n"
    "  TarnwickSim plug N [COMn]      plug adapter N (1 = first --adapter) into the port\n"
    "  TarnwickSim unplug [COMn]      pull the adapter out (the port goes silent)\n"
    "  TarnwickSim list [COMn]        show the adapters of a running TarnwickSim\n"
    "  TarnwickSim --help | --version this text, or the version line\n"
    "Each --adapter adds one adapter, the first is plugged in; without --adapter there is one\n"
    "adapter with factory settings. -v logs every command line an adapter receives.\n";

const char kSimAdapterKeys[] =
    "Adapter keys (values in either case):\n"
    "  firmware=SPP_02|SPP_03|SPP_03[New]|v4.12|...|v4.22   (default v4.22)\n"
    "  baud=1200|2400|4800|9600|19200|38400|57600|115200|230400   (default 19200)\n"
    "  parity=none|odd|even   stopbits=one|two   role=master|slave   (default none, one, slave)\n"
    "  address=12 hex digits   name=1..16 characters   pin=1..16 characters\n"
    "  remote=12 hex digits   autoconnect=enabled|disabled   "
    "discovery=discoverable|non-discoverable\n"
    "  escape=enabled|disabled   flowcontrol=enabled|disabled   echo=on|off   resultcodes=on|off\n"
    "  disconnectdelay=0..600000 ms from ATH to the DISCONNECT report   (default 100)\n"
    "  keepold=LETTERS   settings (R C D E H K L M N O P Q X) acknowledged but kept unchanged,\n"
    "                    as a failing adapter does (keepold=L keeps its baud rate)\n";

namespace {

// Folds each byte to lower case through unsigned char, because std::tolower on a negative char is
// undefined. Only ASCII letters change.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Accepts exactly 12 hex digits in either case. Callers store the text as given, without folding
// its case.
bool IsHex12(std::string_view text) {
  if (text.size() != 12) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Rejects control bytes below 0x20 and DEL. Bytes from 0x80 up pass, so UTF-8 text gets through.
// An empty text also passes, so callers check the length themselves.
bool Printable(std::string_view text) {
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

// Matches value against two labels: 1 for the first, 0 for the second, -1 for neither.
int Choice(std::string_view value, const char* yes, const char* no) {
  // The comparison is made on the lower-cased value, so yes and no must be lower-case labels. For
  // example, "Master" matches the label "master".
  const std::string v = Lower(value);
  if (v == yes) return 1;
  if (v == no) return 0;
  return -1;
}

// The keys that switch something on or off: the word for each way, and the flag.
struct FlagKey {
  std::string_view key;
  const char* on;
  const char* off;
  bool SimAdapterConfig::*flag;
};
// ApplyPair scans this table only after every key it handles by name, so a key listed here must
// not repeat one of those.
constexpr FlagKey kFlagKeys[] = {
    {"autoconnect", "enabled", "disabled", &SimAdapterConfig::autoConnect},
    {"discovery", "discoverable", "non-discoverable", &SimAdapterConfig::discoverable},
    {"escape", "enabled", "disabled", &SimAdapterConfig::escapeEnabled},
    {"flowcontrol", "enabled", "disabled", &SimAdapterConfig::flowControl},
    {"echo", "on", "off", &SimAdapterConfig::echo},
    {"resultcodes", "on", "off", &SimAdapterConfig::resultCodes},
};

// The key is matched without regard to case. An unknown key or a bad value gives false and leaves
// *c unchanged for that pair. Pairs applied earlier in the same option stay applied.
bool ApplyPair(std::string_view key, std::string_view value, SimAdapterConfig* c) {
  const std::string k = Lower(key);
  if (k == "firmware") {
    // Any printable text of 1 to 40 bytes is taken, kept in the case given. The firmware names in
    // kSimAdapterKeys are not enforced here.
    if (value.empty() || value.size() > 40 || !Printable(value)) return false;
    c->firmware = std::string(value);
    return true;
  }
  if (k == "baud") {
    static const int kRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
    for (int rate : kRates) {
      // The value must equal the decimal text of a rate exactly, so "019200" and "+19200" are
      // rejected.
      if (value == std::to_string(rate)) {
        c->baud = rate;
        return true;
      }
    }
    return false;
  }
  if (k == "parity") {
    static constexpr std::string_view kParities[] = {"none", "odd", "even"};
    const std::string v = Lower(value);
    // The stored parity is the index into kParities (0 none, 1 odd, 2 even). DescribeAdapter's
    // N/O/E table relies on this order.
    for (int parity = 0; parity < 3; ++parity) {
      if (v == kParities[parity]) {
        c->parity = parity;
        return true;
      }
    }
    return false;
  }
  if (k == "stopbits") {
    const int two = Choice(value, "two", "one");
    if (two < 0) return false;
    c->stopBits = two ? 2 : 1;
    return true;
  }
  if (k == "role") {
    const int master = Choice(value, "master", "slave");
    if (master < 0) return false;
    c->role = master ? SimRole::kMaster : SimRole::kSlave;
    return true;
  }
  if (k == "address" || k == "remote") {
    if (!IsHex12(value)) return false;
    (k == "address" ? c->address : c->remoteAddress) = std::string(value);
    return true;
  }
  if (k == "name" || k == "pin") {
    if (value.empty() || value.size() > 16 || !Printable(value)) return false;
    (k == "name" ? c->name : c->pin) = std::string(value);
    return true;
  }
  if (k == "keepold") {  // the setting letters acknowledged but not taken
    // The limit of 13 is the number of allowed letters. Duplicates such as "LL" pass, and the
    // letters are stored upper-cased in the order given.
    if (value.empty() || value.size() > 13) return false;
    std::string letters;
    for (char given : value) {
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(given)));
      if (std::string_view("RCDEHKLMNOPQX").find(letter) == std::string_view::npos) return false;
      letters.push_back(letter);
    }
    c->keepsOld = letters;
    return true;
  }
  if (k == "disconnectdelay") {  // milliseconds from ATH to the adapter's "DISCONNECT"
    // Six digits at most keep ms at 999999 or below before the range check. For example, "600000"
    // is accepted, while "600001" and "1000000" are refused.
    if (value.empty() || value.size() > 6) return false;
    int64_t ms = 0;
    for (char digit : value) {
      if (digit < '0' || digit > '9') return false;
      ms = ms * 10 + (digit - '0');
    }
    if (ms > 600000) return false;
    c->disconnectDelayMs = ms;
    return true;
  }
  for (const FlagKey& flagKey : kFlagKeys) {
    if (k != flagKey.key) continue;
    const int on = Choice(value, flagKey.on, flagKey.off);
    if (on < 0) return false;
    // The table entry's member pointer picks the flag to set: true only for the "on" label.
    c->*flagKey.flag = on == 1;
    return true;
  }
  return false;
}

}  // namespace

// The option is split at commas and each pair is applied in turn. A trailing or doubled comma
// leaves an empty pair, which has no '=' and is reported. "=9600" fails because of the empty key.
// An empty value reaches ApplyPair, which refuses it for every key.
bool ParseAdapterOption(std::string_view option, SimAdapterConfig* config, std::string* error) {
  if (option.empty()) {
    *error = "--adapter needs KEY=VALUE pairs";
    return false;
  }
  while (true) {
    // When there is no comma, substr(0, npos) takes the rest as the last pair.
    const std::size_t comma = option.find(',');
    const std::string_view pair = option.substr(0, comma);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos || equals == 0) {
      *error = "bad adapter setting \"" + std::string(pair) + "\" (expected KEY=VALUE)";
      return false;
    }
    if (!ApplyPair(pair.substr(0, equals), pair.substr(equals + 1), config)) {
      *error = "bad adapter setting \"" + std::string(pair) + "\"";
      return false;
    }
    if (comma == std::string_view::npos) return true;
    option.remove_prefix(comma + 1);
  }
}

// The length limits leave one to three digits after "com". The prefix is matched in any case, so
// "com255" gives 255, while "COM256" gives -1.
int ParseComWord(std::string_view word) {
  if (word.size() < 4 || word.size() > 6 || Lower(word.substr(0, 3)) != "com") return -1;
  int n = 0;
  for (char c : word.substr(3)) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  // A leading zero is refused, so "COM0" and "COM01" both give -1.
  if (word[3] == '0' || n < 1 || n > 255) return -1;
  return n;
}

bool ParseSimCommandLine(const std::vector<std::string>& args, SimCommandLine* out,
                         std::string* error) {
  *out = SimCommandLine{};
  if (args.empty()) {
    *error = "missing COMn";
    return false;
  }
  const std::string& first = args[0];
  if (first == "--help" || first == "-h") {
    out->action = SimCommandLine::Action::kHelp;
    return true;
  }
  if (first == "--version") {
    out->action = SimCommandLine::Action::kVersion;
    return true;
  }
  if (first == "plug" || first == "unplug" || first == "list") {
    std::size_t next = 1;
    if (first == "plug") {
      out->action = SimCommandLine::Action::kPlug;
      int n = 0;
      // A missing number becomes an empty string and is refused. Non-digits clear ok even though n
      // is still accumulated. With three digits at most, n stays at 999 or below. The upper bound
      // against the adapter count is left to the running session.
      const std::string number = args.size() > 1 ? args[1] : "";
      bool ok = !number.empty() && number.size() <= 3;
      for (char c : number) {
        if (c < '0' || c > '9') ok = false;
        n = n * 10 + (c - '0');
      }
      if (!ok || n < 1) {
        *error = "plug needs an adapter number (1 for the first --adapter)";
        return false;
      }
      out->plugNumber = n;
      next = 2;
    } else {
      out->action =
          first == "unplug" ? SimCommandLine::Action::kUnplug : SimCommandLine::Action::kList;
    }
    // Without a COMn word, com keeps the 0 of the reset.
    if (args.size() > next) {
      out->com = ParseComWord(args[next]);
      // Anything after the COMn word is refused, as is a word that is not COMn.
      if (out->com < 0 || args.size() > next + 1) {
        *error = "unexpected \"" + args[next] + "\" (expected COMn)";
        return false;
      }
    }
    return true;
  }

  std::size_t i = 0;
  // Options are taken only before COMn. The first word that is neither -v nor --adapter ends the
  // loop and must be the port. So "COM1 -v" fails with the "--" error further down.
  for (; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "-v" || word == "--verbose") {
      out->verbose = true;
      continue;
    }
    std::string option;
    if (word == "--adapter") {
      if (i + 1 >= args.size()) {
        *error = "--adapter needs KEY=VALUE pairs";
        return false;
      }
      option = args[++i];
    } else if (word.rfind("--adapter=", 0) == 0) {
      // "--adapter=" with nothing after it yields an empty option, which ParseAdapterOption
      // refuses.
      option = word.substr(10);
    } else {
      break;
    }
    SimAdapterConfig config;
    if (!ParseAdapterOption(option, &config, error)) return false;
    out->adapters.push_back(config);
  }
  if (i >= args.size()) {
    *error = "missing COMn";
    return false;
  }
  out->com = ParseComWord(args[i]);
  if (out->com < 0) {
    *error = "unknown option or port \"" + args[i] + "\" (expected COMn, e.g. COM1)";
    return false;
  }
  ++i;
  // The default adapter is added only when no --adapter was given, and only on the serve and run
  // paths. The control actions returned earlier.
  if (out->adapters.empty()) out->adapters.emplace_back();
  if (i == args.size()) {
    out->action = SimCommandLine::Action::kServe;
    return true;
  }
  // "--" must be followed by at least one word, the command to run.
  if (args[i] != "--" || i + 1 >= args.size()) {
    *error = "expected \"-- COMMAND [ARGS...]\" after " + args[i - 1];
    return false;
  }
  out->action = SimCommandLine::Action::kRun;
  // The index is cast to long to match the iterator's signed difference type.
  out->command.assign(args.begin() + static_cast<long>(i) + 1, args.end());
  return true;
}

std::string DescribeAdapter(const SimAdapter& adapter) {
  // Index() is shown one-based. A "*" marks the plugged adapter, and data bits are always printed
  // as 8. A parity outside 0..2 prints as N. snprintf cuts the line at 199 characters, for example
  // when the firmware text is long.
  const SimAdapterConfig& s = adapter.Settings();
  static const char kParity[] = {'N', 'O', 'E'};
  char line[200];
  std::snprintf(line, sizeof line, "%zu %s %-12s %-16s %-6s %6d %c%c%d %s%s", adapter.Index() + 1,
                adapter.Plugged() ? "*" : " ", s.address.c_str(), s.name.c_str(),
                s.role == SimRole::kMaster ? "master" : "slave", s.baud, '8',
                kParity[s.parity >= 0 && s.parity <= 2 ? s.parity : 0], s.stopBits,
                s.firmware.c_str(),
                adapter.LinkPartner() != nullptr
                    ? (adapter.Mode() == SimMode::kData ? "  linked (data mode)" : "  linked")
                    : "");
  return line;
}

}  // namespace tarnwick
