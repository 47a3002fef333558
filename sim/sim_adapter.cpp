// SPDX-License-Identifier: MIT
// sim_adapter.cpp - the command interpreter, data mode and escape detection of one adapter.
#include "sim_adapter.h"

#include <cctype>
#include <utility>

#include "sim_world.h"

namespace tarnwick {
namespace {

// ReceiveFromRadio appends a chunk only when the whole of it still fits under this limit. A chunk
// that would cross it is dropped entirely, but a smaller chunk that arrives later can still be
// kept.
constexpr std::size_t kRadioKeep = 1 << 20;  // bytes of radio data kept for inspection
// Used by ApplySetting for the values of N= and P=: from 1 to 16 characters are accepted, and an
// empty value is refused as well.
constexpr std::size_t kTextMax = 16;         // longest name or PIN

enum class Family { kSpp02, kSpp03, kSpp03New, kFull };

// The match is exact. Any other firmware text, such as "v4.18", counts as kFull, which Knows lets
// use every letter.
Family FamilyOf(const std::string& firmware) {
  if (firmware == "SPP_02") return Family::kSpp02;
  if (firmware == "SPP_03") return Family::kSpp03;
  if (firmware == "SPP_03[New]") return Family::kSpp03New;
  return Family::kFull;
}

// The version text the adapter reports: the newer SPP_03 build calls itself SPP_03 too.
std::string ReportedVersion(const std::string& firmware) {
  return FamilyOf(firmware) == Family::kSpp03New ? std::string("SPP_03") : firmware;
}

struct BaudChar {
  int baud;
  char code;
};
// The table is searched in both directions: by rate in QueryValue and by code in ApplySetting.
// ATL3 sets 38400. A rate not listed here makes ATL? answer ERROR.
constexpr BaudChar kBaudChars[] = {
    {19200, '2'}, {9600, '1'}, {38400, '3'}, {57600, '4'},  {115200, '5'},
    {4800, '0'},  {1200, '*'}, {2400, '#'},  {230400, '6'},
};

// The cast to unsigned char keeps std::toupper defined for bytes above 0x7f, which a plain char
// holds as negative values.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Exactly twelve hex digits, in either case. Used for the remote address given with D=.
bool IsHex12(const std::string& text) {
  if (text.size() != 12) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The settings of one digit, 0 or 1, that switch something on or off: the flag each is, and
// whether its "1" means off (O1: no automatic connection; Q1: no result codes).
struct FlagSetting {
  char letter;
  bool SimAdapterConfig::*flag;
  bool oneIsOff;
};
// The stored flag is (digit is '1') != oneIsOff. ATO1 stores autoConnect false, and ATE1 stores
// echo true. QueryValue applies the same comparison in reverse, so autoConnect false is reported
// as '1'.
constexpr FlagSetting kFlagSettings[] = {
    {'C', &SimAdapterConfig::flowControl, false},  {'E', &SimAdapterConfig::echo, false},
    {'H', &SimAdapterConfig::discoverable, false}, {'O', &SimAdapterConfig::autoConnect, true},
    {'Q', &SimAdapterConfig::resultCodes, true},   {'X', &SimAdapterConfig::escapeEnabled, false},
};

// Returns nullptr for letters that are not flags; callers then go on to their own switch.
const FlagSetting* FlagSettingOf(char letter) {
  for (const FlagSetting& setting : kFlagSettings) {
    if (setting.letter == letter) return &setting;
  }
  return nullptr;
}

}  // namespace

// Keeps firmware, address, disconnectDelayMs and keepsOld from the current settings. Every other
// field takes the default of SimAdapterConfig, and the name becomes the factory name.
SimAdapterConfig FactorySettings(const SimAdapterConfig& current, const std::string& factoryName) {
  SimAdapterConfig factory;
  factory.firmware = current.firmware;
  factory.address = current.address;
  factory.disconnectDelayMs = current.disconnectDelayMs;
  factory.keepsOld = current.keepsOld;
  factory.name = factoryName;
  return factory;
}

SimAdapter::SimAdapter(SimWorld& world, std::size_t index, SimAdapterConfig config)
    : world_(world), index_(index), settings_(std::move(config)) {
  // The index counts from zero, so adapter 0 is named SimAdapter1.
  factoryName_ = "SimAdapter" + std::to_string(index + 1);
  if (settings_.name.empty()) settings_.name = factoryName_;
}

void SimAdapter::SetSettings(const SimAdapterConfig& settings) {
  world_.Sync();
  SimAdapterConfig next = settings;
  // An empty address or name in the new settings keeps the current one rather than blanking it.
  if (next.address.empty()) next.address = settings_.address;
  if (next.name.empty()) next.name = settings_.name;
  settings_ = std::move(next);
}

LineSettings SimAdapter::Line() const { return settings_.Line(); }

bool SimAdapter::Plugged() const { return world_.Plugged() == this; }

void SimAdapter::SetInRange(bool inRange) {
  world_.Sync();
  inRange_ = inRange;
  if (!inRange_ && partner_ != nullptr) {
    // partner_ is saved first because DropLink clears it on both ends. Each side then gets its own
    // DISCONNECT if its result codes are on.
    SimAdapter* partner = partner_;
    DropLink();
    if (settings_.resultCodes) Send("\r\nDISCONNECT\r\n");
    if (partner->settings_.resultCodes) partner->Send("\r\nDISCONNECT\r\n");
  }
}

void SimAdapter::SetFaults(SimFaults faults) {
  world_.Sync();
  faults_ = std::move(faults);
  // The fault counters restart, so positions such as wrongEchoAt, dropOkAt and hangUpAfterCommand
  // count from this call.
  faultBytes_ = 0;
  faultOks_ = 0;
  faultCommands_ = 0;
  // A hang-up scheduled by an earlier SetFaults finds the token changed and does nothing.
  // hangUpAtMs is converted to the microseconds that Schedule takes as an absolute time.
  const uint64_t token = ++faultsToken_;
  if (faults_.hangUpAtMs >= 0) {
    world_.Schedule(faults_.hangUpAtMs * 1000, [this, token] {
      if (token == faultsToken_) world_.HangUpNow();
    });
  }
}

std::vector<std::string> SimAdapter::Commands() const {
  std::vector<std::string> texts;
  texts.reserve(log_.size());
  for (const SimCommandRecord& record : log_) texts.push_back(record.text);
  return texts;
}

void SimAdapter::Transmit(std::string_view bytes) {
  world_.Sync();
  world_.AdapterTransmit(*this, bytes);
}

void SimAdapter::SendOverRadio(std::string_view bytes) {
  world_.Sync();
  if (partner_ != nullptr) partner_->ReceiveFromRadio(bytes);
}

// ---- Called by the world -----------------------------------------------------------------

void SimAdapter::ReceiveFromLine(unsigned char byte, bool garbled) {
  // Both counters rise before the responder is asked. A responder takes the place of the whole
  // interpreter: no echo, no command and no data mode for that byte.
  ++receivedBytes_;
  ++faultBytes_;
  if (faults_.responder) {
    const std::string answer = faults_.responder(*this, byte);
    Send(answer);
    return;
  }
  if (mode_ == SimMode::kData) {
    HandleDataByte(byte, garbled);
  } else {
    HandleCommandByte(byte, garbled);
  }
}

void SimAdapter::ReceiveFromRadio(std::string_view bytes) {
  // Radio bytes are recorded in either mode, but reach the serial line only in data mode. After an
  // escape, what the partner sends is kept here but not written to the PC.
  if (radioReceived_.size() + bytes.size() <= kRadioKeep) radioReceived_.append(bytes);
  if (mode_ == SimMode::kData) Send(bytes);
}

// Only the partner is told of the loss, since this adapter has just lost power. Raising both
// tokens makes any pending escape check, connect attempt or delayed DISCONNECT of this adapter
// find them changed and do nothing.
void SimAdapter::PowerCycle() {
  if (partner_ != nullptr) {
    SimAdapter* partner = partner_;
    DropLink();
    if (partner->settings_.resultCodes) partner->Send("\r\nDISCONNECT\r\n");
  }
  mode_ = SimMode::kCommand;
  line_.clear();
  lineGarbled_ = false;
  lineTooLong_ = false;
  pluses_ = 0;
  ++escapeToken_;
  ++epoch_;
}

// ---- Command mode ------------------------------------------------------------------------

void SimAdapter::HandleCommandByte(unsigned char byte, bool garbled) {
  if (settings_.echo && !faults_.noEcho) {
    unsigned char echo = byte;
    // faultBytes_ was already raised in ReceiveFromLine, so wrongEchoAt 1 means the first byte
    // since SetFaults. The +1 wraps 0xff to 0x00.
    if (faults_.wrongEchoAt == faultBytes_) echo = static_cast<unsigned char>(byte + 1);
    Send(std::string_view(reinterpret_cast<const char*>(&echo), 1));
  }
  // The echo is sent before this check, so a garbled byte is still echoed. The line keeps
  // collecting and answers ERROR at its carriage return.
  if (garbled) {
    lineGarbled_ = true;  // a framing error: the line is lost
    return;
  }
  // CR ends the line and LF is ignored, so both CR and CRLF endings work. Backspace and DEL remove
  // one character but do not clear a garbled or too-long mark.
  switch (byte) {
    case '\r': HandleLine(); return;
    case '\n': return;
    case 0x08:
    case 0x7f:
      if (!line_.empty()) line_.pop_back();
      return;
    default: break;
  }
  // Bytes past kSimLineMax are not stored. The line still ends at CR, but then answers ERROR.
  if (line_.size() >= kSimLineMax) {
    lineTooLong_ = true;
    return;
  }
  line_.push_back(static_cast<char>(byte));
}

void SimAdapter::HandleLine() {
  const std::string text = std::move(line_);
  const bool garbled = lineGarbled_;
  const bool tooLong = lineTooLong_;
  // The moved-from string is cleared so the next line starts empty. The marks are reset before any
  // answer goes out.
  line_.clear();
  lineGarbled_ = false;
  lineTooLong_ = false;
  // A garbled or overlong line with no kept characters is still logged and answered with ERROR.
  if (text.empty() && !garbled && !tooLong) return;  // an empty line is no command

  // The record holds the adapter's line settings as they were when the command ended.
  log_.push_back(SimCommandRecord{text, Line(), world_.NowMs(), garbled});
  ++faultCommands_;
  // Every logged line counts, garbled ones included. With hangUpAfterCommand 2, the second logged
  // line unplugs the adapter and gets no answer.
  if (faults_.hangUpAfterCommand > 0 && faults_.hangUpAfterCommand == faultCommands_) {
    world_.HangUpNow();  // this adapter is unplugged now: it answers nothing more
    return;
  }
  if (garbled || tooLong) {
    Send("ERROR\r\n");
    return;
  }
  Execute(text);
}

bool SimAdapter::Knows(char letter) const {
  switch (FamilyOf(settings_.firmware)) {
    // SPP_02 refuses C, K, M and X. SPP_03 refuses C and X. The newer SPP_03 refuses only X. This
    // holds for queries and settings alike.
    case Family::kSpp02: return letter != 'C' && letter != 'K' && letter != 'M' && letter != 'X';
    case Family::kSpp03: return letter != 'C' && letter != 'X';
    case Family::kSpp03New: return letter != 'X';
    case Family::kFull: break;
  }
  return true;
}

bool SimAdapter::QueryValue(char letter, std::string* value) const {
  const SimAdapterConfig& s = settings_;
  if (const FlagSetting* setting = FlagSettingOf(letter)) {
    *value = std::string(1, s.*setting->flag != setting->oneIsOff ? '1' : '0');
    return true;
  }
  switch (letter) {
    case 'I': *value = std::string(kSimVersionPrefix) + ReportedVersion(s.firmware); return true;
    case 'R': *value = std::string(1, s.role == SimRole::kMaster ? '0' : '1'); return true;
    case 'B': *value = s.address; return true;
    case 'D': *value = s.remoteAddress; return true;
    case 'K': *value = std::string(1, s.stopBits == 2 ? '1' : '0'); return true;
    case 'L':
      for (const BaudChar& entry : kBaudChars) {
        if (entry.baud == s.baud) {
          *value = std::string(1, entry.code);
          return true;
        }
      }
      return false;
    case 'M':
      *value =
          std::string(1, static_cast<char>('0' + (s.parity >= 0 && s.parity <= 2 ? s.parity : 0)));
      return true;
    case 'N': *value = s.name; return true;
    case 'P': *value = s.pin; return true;
    default: return false;
  }
}

// Applies a setting command (the text after "AT") to *next; false when it is no valid one.
bool SimAdapter::ApplySetting(const std::string& command, SimAdapterConfig* next) const {
  // The form "letter=value" exists only for D, N and P. Every other form is the letter and exactly
  // one character, such as "L*" for 1200.
  if (command.size() < 2) return false;
  const char letter = Upper(command[0]);
  if (!Knows(letter)) return false;
  if (command[1] == '=') {
    const std::string value = command.substr(2);
    switch (letter) {
      case 'D':
        if (!IsHex12(value)) return false;
        next->remoteAddress = value;
        return true;
      case 'N':
        if (value.empty() || value.size() > kTextMax) return false;
        next->name = value;
        return true;
      case 'P':
        if (value.empty() || value.size() > kTextMax) return false;
        next->pin = value;
        return true;
      default: return false;
    }
  }
  if (command.size() != 2) return false;
  const char digit = command[1];
  const bool zero = digit == '0';
  const bool one = digit == '1';
  if (const FlagSetting* setting = FlagSettingOf(letter)) {
    if (!zero && !one) return false;
    next->*setting->flag = one != setting->oneIsOff;
    return true;
  }
  switch (letter) {
    case 'R':
      if (!zero && !one) return false;
      // R0 makes the adapter a master and R1 a slave; only a master can start a connection with
      // ATA.
      next->role = zero ? SimRole::kMaster : SimRole::kSlave;
      return true;
    case 'K':
      if (!zero && !one) return false;
      next->stopBits = one ? 2 : 1;
      return true;
    case 'L':
      for (const BaudChar& entry : kBaudChars) {
        if (entry.code == digit) {
          next->baud = entry.baud;
          return true;
        }
      }
      return false;
    case 'M':
      if (digit < '0' || digit > '2') return false;
      next->parity = digit - '0';
      return true;
    default: return false;
  }
}

void SimAdapter::Execute(const std::string& command) {
  // The A and T may be in either case. A line without them, even one too short to hold them,
  // answers ERROR.
  if (command.size() < 2 || Upper(command[0]) != 'A' || Upper(command[1]) != 'T') {
    Send("ERROR\r\n");
    return;
  }
  const std::string rest = command.substr(2);
  if (rest.empty()) {
    SendOk();
    return;
  }
  const char letter = Upper(rest[0]);
  if (rest.size() == 2 && rest[1] == '?') {
    std::string value;
    // A and F cannot be queried. The replyLines fault only replaces the value of a query that
    // would otherwise succeed.
    if (letter == 'A' || letter == 'F' || !Knows(letter) || !QueryValue(letter, &value)) {
      Send("ERROR\r\n");
      return;
    }
    const auto replaced = faults_.replyLines.find(letter);
    if (replaced != faults_.replyLines.end()) value = replaced->second;
    Send("\r\n" + value + "\r\n");
    SendOk();
    return;
  }
  // OK goes out first. The connection is tried after the connect delay and reports only through
  // CONNECT.
  if (rest.size() == 1 && letter == 'A') {
    SendOk();
    StartConnect();
    return;
  }
  if (rest.size() == 1 && letter == 'H') {
    // Firmware "v4.18" sends no OK for ATH. Without a link there is nothing else to do.
    if (settings_.firmware != "v4.18") SendOk();
    if (partner_ != nullptr) {
      SimAdapter* partner = partner_;
      DropLink();
      if (partner->settings_.resultCodes) partner->Send("\r\nDISCONNECT\r\n");
      if (settings_.resultCodes) {
        // The epoch is read after DropLink has raised it. Only a later power cycle or new link
        // cancels this delayed DISCONNECT. A negative disconnectDelayMs in the settings falls back
        // to the world's timing.
        const uint64_t epoch = epoch_;
        const int64_t delayMs = settings_.disconnectDelayMs >= 0
                                    ? settings_.disconnectDelayMs
                                    : world_.Timing().disconnectDelayMs;
        world_.Schedule(world_.NowUs() + delayMs * 1000, [this, epoch] {
          if (epoch == epoch_) Send("\r\nDISCONNECT\r\n");
        });
      }
    }
    return;
  }
  if (rest.size() == 2 && letter == 'Z' && rest[1] == '0') {
    SendOk();
    AdoptAfterOk(FactorySettings(settings_, factoryName_));
    return;
  }
  SimAdapterConfig next = settings_;
  if (!ApplySetting(rest, &next)) {
    Send("ERROR\r\n");
    return;
  }
  SendOk();
  // A failing adapter acknowledges the setting all the same, and keeps what it held.
  if (settings_.keepsOld.find(letter) != std::string::npos) return;
  AdoptAfterOk(next);
}

// Takes the new settings at once, except the serial characteristics: those change when the
// bytes queued so far (the OK) have left the wire, so the PC still reads the OK.
void SimAdapter::AdoptAfterOk(const SimAdapterConfig& next) {
  // With ATL5 at 19200, the other fields are taken at once. The baud changes to 115200 once the
  // adapter's transmitter is free, or at once if it already is, so the OK still goes out at 19200.
  const LineSettings line = next.Line();
  const bool lineChanges = !(line == settings_.Line());
  SimAdapterConfig now = next;
  now.baud = settings_.baud;
  now.parity = settings_.parity;
  now.stopBits = settings_.stopBits;
  settings_ = std::move(now);
  if (!lineChanges) return;
  const int64_t at =
      world_.AdapterTxFreeUs() > world_.NowUs() ? world_.AdapterTxFreeUs() : world_.NowUs();
  world_.Schedule(at, [this, line] {
    settings_.baud = line.baud;
    settings_.parity = line.parity;
    settings_.stopBits = line.stopBits;
  });
}

void SimAdapter::Send(std::string_view bytes) {
  // The silent fault mutes everything this adapter sends, including echo, OK, ERROR and CONNECT.
  if (faults_.silent || bytes.empty()) return;
  world_.AdapterTransmit(*this, bytes);
}

void SimAdapter::SendOk() {
  // The count rises even when the OK is dropped. dropOkAt 3 drops the third OK since SetFaults.
  ++faultOks_;
  if (faults_.dropEveryOk || faults_.dropOkAt == faultOks_) return;
  Send("OK\r\n");
}

// ---- Links -------------------------------------------------------------------------------

void SimAdapter::StartConnect() {
  // Only an unlinked master tries. When the check inside the callback fails, the attempt ends
  // without any message.
  if (partner_ != nullptr || settings_.role != SimRole::kMaster) return;
  const uint64_t epoch = epoch_;
  world_.Schedule(world_.NowUs() + world_.Timing().connectDelayMs * 1000, [this, epoch] {
    // The epoch check drops the attempt after a power cycle or a link change. The command-mode
    // check keeps an adapter that already entered data mode from linking again.
    if (epoch != epoch_ || partner_ != nullptr || mode_ != SimMode::kCommand) return;
    SimAdapter* target = world_.Find(settings_.remoteAddress);
    if (target == nullptr || target == this || target->settings_.role != SimRole::kSlave ||
        target->partner_ != nullptr || !target->inRange_ || !inRange_ ||
        settings_.role != SimRole::kMaster) {
      return;
    }
    LinkUp(*target);
    if (settings_.resultCodes) Send("\r\nCONNECT " + target->Address() + "\r\n");
    if (target->settings_.resultCodes) target->Send("\r\nCONNECT " + settings_.address + "\r\n");
  });
}

void SimAdapter::LinkUp(SimAdapter& partner) {
  for (SimAdapter* end : {this, &partner}) {
    end->mode_ = SimMode::kData;
    // Setting lastRxUs_ to now makes the silence before an escape count from the moment of
    // linking. The token raises cancel escape checks left over from before.
    end->lastRxUs_ = world_.NowUs();
    end->pluses_ = 0;
    ++end->escapeToken_;
    ++end->epoch_;
  }
  partner_ = &partner;
  partner.partner_ = this;
}

void SimAdapter::DropLink() {
  SimAdapter* partner = partner_;
  if (partner == nullptr) return;
  // The same reset runs on both ends, so a partner never sits in data mode alone.
  for (SimAdapter* end : {this, partner}) {
    end->partner_ = nullptr;
    end->mode_ = SimMode::kCommand;
    end->pluses_ = 0;
    ++end->escapeToken_;
    ++end->epoch_;
  }
}

// ---- Data mode ---------------------------------------------------------------------------

void SimAdapter::HandleDataByte(unsigned char byte, bool garbled) {
  const int64_t now = world_.NowUs();
  const int64_t sinceLast = now - lastRxUs_;
  lastRxUs_ = now;
  // Every byte, '+' included, goes to the partner as it arrives, so an escape sequence also
  // crosses the link.
  if (partner_ != nullptr) {
    partner_->ReceiveFromRadio(std::string_view(reinterpret_cast<const char*>(&byte), 1));
  }
  const SimTiming& timing = world_.Timing();
  if (garbled || byte != '+' || !settings_.escapeEnabled) {
    pluses_ = 0;
    ++escapeToken_;
    return;
  }
  // A second or third plus must follow the previous plus within the gap. A plus after enough
  // silence starts over at 1. Any other plus, a fourth one included, counts as 0.
  if (pluses_ > 0 && pluses_ < 3 && now - lastPlusUs_ <= timing.escapePlusGapMs * 1000) {
    ++pluses_;
  } else if (sinceLast >= timing.escapeSilenceBeforeMs * 1000) {
    pluses_ = 1;  // a first plus after enough silence (also one that restarts the sequence)
  } else {
    pluses_ = 0;
  }
  lastPlusUs_ = now;
  // Every byte raises the token, so a check scheduled after the third plus is cancelled by any
  // byte that follows before the silence after has passed.
  const uint64_t token = ++escapeToken_;
  if (pluses_ == 3) {
    world_.Schedule(now + timing.escapeSilenceAfterMs * 1000,
                    [this, token] { CheckEscape(token); });
  }
}

void SimAdapter::CheckEscape(uint64_t token) {
  // A token that is still the same means nothing arrived since the third plus. Both ends stay
  // linked, and the partner stays in data mode.
  if (token != escapeToken_ || mode_ != SimMode::kData || pluses_ != 3) return;
  pluses_ = 0;
  mode_ = SimMode::kCommand;  // the link stays up
  // Clearing the line keeps any earlier command-mode bytes from joining the next command. The OK
  // goes through SendOk, so the OK-dropping faults apply to it too.
  line_.clear();
  SendOk();
}

}  // namespace tarnwick
