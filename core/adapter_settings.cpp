// SPDX-License-Identifier: MIT
#include "adapter_settings.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "adapter_session.h"
#include "ascii_case.h"
#include "status_codes.h"
#include "trace.h"

namespace {

// Each value pairs the command code sent to the adapter with the label shown and typed; the code's
// second character is what DecodeEnumReply matches against the adapter's reply.
const SettingValue roleValues[] = {{"R0", "Master"}, {"R1", "Slave"}};
const SettingValue flowValues[] = {{"C0", "Disabled"}, {"C1", "Enabled"}};
const SettingValue echoValues[] = {{"E0", "OFF"}, {"E1", "ON"}};
const SettingValue discoveryValues[] = {{"H0", "Non-discoverable"}, {"H1", "Discoverable"}};
const SettingValue connectionValues[] = {{"A1", "Device1"}, {"A2", "Device2"}, {"A3", "Device3"},
                                         {"A4", "Device4"}, {"A5", "Device5"}, {"A6", "Device6"},
                                         {"A7", "Device7"}, {"A8", "Device8"}};
const SettingValue stopBitValues[] = {{"K0", "One"}, {"K1", "Two"}};
// The baud table is not in numeric order, and indexes follow table order: index 0 is 19200 (code
// L2), index 6 is 1200 (code L*), index 8 is 230400.
const SettingValue baudValues[] = {{"L2", "19200"}, {"L1", "9600"},   {"L3", "38400"},
                                   {"L4", "57600"}, {"L5", "115200"}, {"L0", "4800"},
                                   {"L*", "1200"},  {"L#", "2400"},   {"L6", "230400"}};
const SettingValue parityValues[] = {{"M0", "NONE"}, {"M1", "ODD"}, {"M2", "EVEN"}};
// Here the digit 0 means Enabled and 1 Disabled, the reverse of flow control and escape mode.
const SettingValue autoConnectValues[] = {{"O0", "Enabled"}, {"O1", "Disabled"}};
const SettingValue resultCodeValues[] = {{"Q0", "On"}, {"Q1", "Off"}};
const SettingValue escapeValues[] = {{"X0", "Disabled"}, {"X1", "Enabled"}};

constexpr uint32_t kReadWrite = SETTING_READ | SETTING_WRITE;

// Rows D, N and P get their single value, which points into the table's own buffers, when the
// table is set up.
constexpr AdapterSetting kInitialSettings[kSettingRows] = {
    {"I", nullptr, -1, 0, KIND_TEXT | SETTING_READ, "Firmware version: "},
    {"R", roleValues, -1, 2, KIND_ENUM | kReadWrite, "Role: "},
    {"B", nullptr, -1, 0, KIND_ADDRESS | SETTING_READ, "Bluetooth Address(Local): "},
    {"C", flowValues, -1, 2, KIND_ENUM | kReadWrite, "Flow control: "},
    {"D", nullptr, 0, 1, KIND_ADDRESS | kReadWrite, "Bluetooth Address(Remote): "},
    {"E", echoValues, -1, 2, KIND_ENUM | kReadWrite, "Echo: "},
    {"F", nullptr, -1, 0, KIND_NONE, "Search the neighborhood: "},
    {"H", discoveryValues, -1, 2, KIND_ENUM | kReadWrite, "Discovery mode: "},
    {"A", connectionValues, -1, 8, KIND_NONE, "Establish a connection: "},
    {"K", stopBitValues, -1, 2, KIND_ENUM | kReadWrite, "Stopbits: "},
    {"L", baudValues, -1, 9, KIND_ENUM | kReadWrite, "Baudrate: "},
    {"M", parityValues, -1, 3, KIND_ENUM | kReadWrite, "Parity: "},
    {"N", nullptr, 0, 1, KIND_TEXT | kReadWrite, "Local Device Name: "},
    {"O", autoConnectValues, -1, 2, KIND_ENUM | kReadWrite, "Auto Connection Mode: "},
    {"P", nullptr, 0, 1, KIND_PIN | kReadWrite, "PIN: "},
    {"Q", resultCodeValues, -1, 2, KIND_ENUM | kReadWrite, "Result Codes: "},
    {"X", escapeValues, -1, 2, KIND_ENUM | kReadWrite, "Escape Mode: "},
};

// The command buffer of a text row, with its capacity; nullptr for other rows.
template <typename Settings>
auto CommandBuffer(Settings& settings, int row, std::size_t* capacity)
    -> decltype(&settings.pinCommand[0]) {
  // Each text row's buffer holds the command prefix ("D=", "N=", "P="), the text and a terminator;
  // capacity is the whole buffer's size.
  switch (row) {
    case ROW_D: *capacity = sizeof settings.remoteCommand; return settings.remoteCommand;
    case ROW_N: *capacity = sizeof settings.nameCommand; return settings.nameCommand;
    case ROW_P: *capacity = sizeof settings.pinCommand; return settings.pinCommand;
    default: *capacity = 0; return nullptr;
  }
}

bool ValidRow(int row) { return row >= 0 && row < kSettingRows; }

}  // namespace

// The text rows' single values point into this object's own command buffers, so each
// AdapterSettings wires its own; Reset does the wiring.
AdapterSettings::AdapterSettings()
    : remoteValue_{remoteCommand, "Remote Address"},
      nameValue_{nameCommand, "Adapter Name"},
      pinValue_{pinCommand, "Password"} {
  Reset();
}

void AdapterSettings::Reset() {
  for (int row = 0; row < kSettingRows; ++row) rows_[row] = kInitialSettings[row];
  // The initial rows for D, N and P hold nullptr values; without these three lines the copy above
  // would leave the text rows with no value.
  rows_[ROW_D].values = &remoteValue_;
  rows_[ROW_N].values = &nameValue_;
  rows_[ROW_P].values = &pinValue_;
  // Buffers are zeroed before the prefix is written, so an unset text row reads as an empty string
  // after its prefix.
  std::memset(pinCommand, 0, sizeof pinCommand);
  std::memset(nameCommand, 0, sizeof nameCommand);
  std::memset(remoteCommand, 0, sizeof remoteCommand);
  std::memcpy(pinCommand, "P=", 2);
  std::memcpy(nameCommand, "N=", 2);
  std::memcpy(remoteCommand, "D=", 2);
}

// The status label without its trailing ": ", e.g. "Baudrate: " gives "Baudrate"; an invalid row
// gives "".
std::string SettingName(int row) {
  if (!ValidRow(row)) return std::string();
  std::string_view label = InitialAdapterSettings()[row].label;
  if (label.ends_with(": ")) label.remove_suffix(2);
  return std::string(label);
}

// Matches labels ignoring case: on row L, "9600" gives index 1; a text not in the table, a null
// text or an invalid row gives -1.
int SettingValueIndex(const AdapterSettings& settings, int row, const char* text) {
  if (!ValidRow(row) || text == nullptr) return -1;
  const AdapterSetting& setting = settings[row];
  for (int i = 0; i < setting.valueCount && setting.values != nullptr; ++i) {
    if (tarnwick::CompareIgnoringCase(text, setting.values[i].label) == 0) return i;
  }
  return -1;
}

// Like SettingValueIndex on the session's table, and also traces the row's label as rejected input
// when nothing matches.
int FindSettingValue(AdapterSession& session, int row, const char* text) {
  if (!ValidRow(row) || text == nullptr) return -1;
  const int index = SettingValueIndex(session.settings, row, text);
  if (index < 0)
    TraceOut(session, "Invalid: ", session.settings[row].label, "", "", TRACE_REJECTED_INPUT, 0);
  return index;
}

// Only the reply's first character counts, compared with each code's second character: on row L,
// reply "5" gives index 4 (L5, 115200) and "*" gives 6 (L*, 1200); an empty or null reply gives
// -1.
int DecodeEnumReply(const AdapterSettings& settings, int row, const char* reply) {
  if (!ValidRow(row) || reply == nullptr || reply[0] == '\0') return -1;
  const AdapterSetting& setting = settings[row];
  for (int i = 0; i < setting.valueCount && setting.values != nullptr; ++i) {
    const char* code = setting.values[i].code;
    if (code[0] != '\0' && code[1] == reply[0]) return i;
  }
  return -1;
}

// A reply counts as text when it has at least two characters and does not start with a digit:
// "19200" is not text, "AB" is.
bool IsTextReply(const char* reply) {
  return reply != nullptr && !(reply[0] >= '0' && reply[0] <= '9') && std::strlen(reply) > 1;
}

// An invalid row or an index outside the row's values is ignored, and the row is then not marked
// chosen.
void ChooseSettingValue(AdapterSettings& settings, int row, int index) {
  if (!ValidRow(row)) return;
  AdapterSetting& setting = settings[row];
  if (index < 0 || index >= setting.valueCount) return;
  setting.current = index;
  setting.flags |= SETTING_CHOSEN;
}

void ChooseSettingText(AdapterSettings& settings, int row, const char* text) {
  std::size_t capacity = 0;
  char* buffer = CommandBuffer(settings, row, &capacity);
  if (buffer == nullptr) return;
  // Three bytes go to the two-character prefix and the terminator; longer text is cut to fit
  // without notice.
  std::size_t room = capacity - 3;  // prefix and terminator
  std::size_t n = text == nullptr ? 0 : std::strlen(text);
  if (n > room) n = room;
  if (n > 0) std::memcpy(buffer + 2, text, n);
  buffer[2 + n] = '\0';
  // Index 0 is the text row's single value, which points at this buffer.
  settings[row].current = 0;
  settings[row].flags |= SETTING_CHOSEN;
}

const char* SettingText(const AdapterSettings& settings, int row) {
  std::size_t capacity = 0;
  const char* buffer = CommandBuffer(settings, row, &capacity);
  // Skips the two-character prefix; a row without a command buffer gives "".
  return buffer == nullptr ? "" : buffer + 2;
}

bool IsSettingChosen(const AdapterSettings& settings, int row) {
  return ValidRow(row) && (settings[row].flags & SETTING_CHOSEN) != 0;
}

void ClearSettingChosen(AdapterSettings& settings, int row) {
  if (ValidRow(row)) settings[row].flags &= ~SETTING_CHOSEN;
}

void ClearAllSettingsChosen(AdapterSettings& settings) {
  for (int row = 0; row < kSettingRows; ++row) ClearSettingChosen(settings, row);
}

const AdapterSettings& InitialAdapterSettings() {
  // Built on the first call and never changed; it serves as the reference table of codes and
  // labels, with nothing chosen.
  static const AdapterSettings initial;
  return initial;
}

int BaudRateAt(const AdapterSettings& settings, int index) {
  // The label is read as a number, e.g. "115200" gives 115200; an index outside the table gives 0.
  if (index < 0 || index >= settings[ROW_L].valueCount) return 0;
  return std::atoi(settings[ROW_L].values[index].label);
}
