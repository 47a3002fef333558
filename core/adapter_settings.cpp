// SPDX-License-Identifier: MIT
#include "adapter_settings.h"

#include <cstdlib>
#include <cstring>

#include "adapter_session.h"
#include "ascii_case.h"
#include "status_codes.h"
#include "trace.h"

namespace {

// Value codes live in writable storage because three of them are command buffers.
char kR0[] = "R0", kR1[] = "R1";
char kC0[] = "C0", kC1[] = "C1";
char kE0[] = "E0", kE1[] = "E1";
char kH0[] = "H0", kH1[] = "H1";
char kA1[] = "A1", kA2[] = "A2", kA3[] = "A3", kA4[] = "A4", kA5[] = "A5", kA6[] = "A6",
     kA7[] = "A7", kA8[] = "A8";
char kK0[] = "K0", kK1[] = "K1";
char kL2[] = "L2", kL1[] = "L1", kL3[] = "L3", kL4[] = "L4", kL5[] = "L5", kL0[] = "L0",
     kLStar[] = "L*", kLHash[] = "L#", kL6[] = "L6";
char kM0[] = "M0", kM1[] = "M1", kM2[] = "M2";
char kO0[] = "O0", kO1[] = "O1";
char kQ0[] = "Q0", kQ1[] = "Q1";
char kX0[] = "X0", kX1[] = "X1";

SettingValue roleValues[] = {{kR0, "Master"}, {kR1, "Slave"}};
SettingValue flowValues[] = {{kC0, "Disabled"}, {kC1, "Enabled"}};
SettingValue echoValues[] = {{kE0, "OFF"}, {kE1, "ON"}};
SettingValue discoveryValues[] = {{kH0, "Non-discoverable"}, {kH1, "Discoverable"}};
SettingValue connectionValues[] = {{kA1, "Device1"}, {kA2, "Device2"}, {kA3, "Device3"},
                                   {kA4, "Device4"}, {kA5, "Device5"}, {kA6, "Device6"},
                                   {kA7, "Device7"}, {kA8, "Device8"}};
SettingValue stopBitValues[] = {{kK0, "One"}, {kK1, "Two"}};
SettingValue baudValues[] = {{kL2, "19200"},   {kL1, "9600"},    {kL3, "38400"},
                             {kL4, "57600"},   {kL5, "115200"},  {kL0, "4800"},
                             {kLStar, "1200"}, {kLHash, "2400"}, {kL6, "230400"}};
SettingValue parityValues[] = {{kM0, "NONE"}, {kM1, "ODD"}, {kM2, "EVEN"}};
SettingValue autoConnectValues[] = {{kO0, "Enabled"}, {kO1, "Disabled"}};
SettingValue resultCodeValues[] = {{kQ0, "On"}, {kQ1, "Off"}};
SettingValue escapeValues[] = {{kX0, "Disabled"}, {kX1, "Enabled"}};

// Rows D, N and P get their single value, which points into the table's own buffers, when the
// table is set up.
constexpr AdapterSetting kInitialSettings[kSettingRows] = {
    {"I", nullptr, -1, 0, 0x23, "Firmware version: "},
    {"R", roleValues, -1, 2, 0x61, "Role: "},
    {"B", nullptr, -1, 0, 0x22, "Bluetooth Address(Local): "},
    {"C", flowValues, -1, 2, 0x61, "Flow control: "},
    {"D", nullptr, 0, 1, 0x62, "Bluetooth Address(Remote): "},
    {"E", echoValues, -1, 2, 0x61, "Echo: "},
    {"F", nullptr, -1, 0, 0x00, "Search the neighborhood: "},
    {"H", discoveryValues, -1, 2, 0x61, "Discovery mode: "},
    {"A", connectionValues, -1, 8, 0x00, "Establish a connection: "},
    {"K", stopBitValues, -1, 2, 0x61, "Stopbits: "},
    {"L", baudValues, -1, 9, 0x61, "Baudrate: "},
    {"M", parityValues, -1, 3, 0x61, "Parity: "},
    {"N", nullptr, 0, 1, 0x63, "Local Device Name: "},
    {"O", autoConnectValues, -1, 2, 0x61, "Auto Connection Mode: "},
    {"P", nullptr, 0, 1, 0x64, "PIN: "},
    {"Q", resultCodeValues, -1, 2, 0x61, "Result Codes: "},
    {"X", escapeValues, -1, 2, 0x61, "Escape Mode: "},
};

// The command buffer of a text row, with its capacity; nullptr for other rows.
template <typename Settings>
auto CommandBuffer(Settings& settings, int row, std::size_t* capacity)
    -> decltype(&settings.pinCommand[0]) {
  switch (row) {
    case ROW_D: *capacity = sizeof settings.remoteCommand; return settings.remoteCommand;
    case ROW_N: *capacity = sizeof settings.nameCommand; return settings.nameCommand;
    case ROW_P: *capacity = sizeof settings.pinCommand; return settings.pinCommand;
    default: *capacity = 0; return nullptr;
  }
}

bool ValidRow(int row) { return row >= 0 && row < kSettingRows; }

}  // namespace

AdapterSettings::AdapterSettings()
    : remoteValue_{remoteCommand, "Remote Address"},
      nameValue_{nameCommand, "Adapter Name"},
      pinValue_{pinCommand, "Password"} {
  Reset();
}

void AdapterSettings::Reset() {
  for (int row = 0; row < kSettingRows; ++row) rows_[row] = kInitialSettings[row];
  rows_[ROW_D].values = &remoteValue_;
  rows_[ROW_N].values = &nameValue_;
  rows_[ROW_P].values = &pinValue_;
  std::memset(pinCommand, 0, sizeof pinCommand);
  std::memset(nameCommand, 0, sizeof nameCommand);
  std::memset(remoteCommand, 0, sizeof remoteCommand);
  std::memcpy(pinCommand, "P=", 2);
  std::memcpy(nameCommand, "N=", 2);
  std::memcpy(remoteCommand, "D=", 2);
}

int FindSettingValue(AdapterSession& session, int row, const char* text) {
  if (!ValidRow(row) || text == nullptr) return -1;
  const AdapterSetting& setting = session.settings[row];
  for (int i = 0; i < setting.valueCount && setting.values != nullptr; ++i) {
    if (tarnwick::CompareIgnoringCase(text, setting.values[i].label) == 0) return i;
  }
  TraceOut(session, "Invalid: ", setting.label, "", "", TRACE_REJECTED_INPUT, 0);
  return -1;
}

int DecodeEnumReply(const AdapterSettings& settings, int row, const char* reply) {
  if (!ValidRow(row) || reply == nullptr || reply[0] == '\0') return -1;
  const AdapterSetting& setting = settings[row];
  for (int i = 0; i < setting.valueCount && setting.values != nullptr; ++i) {
    const char* code = setting.values[i].code;
    if (code[0] != '\0' && code[1] == reply[0]) return i;
  }
  return -1;
}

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
  std::size_t room = capacity - 3;  // prefix and terminator
  std::size_t n = text == nullptr ? 0 : std::strlen(text);
  if (n > room) n = room;
  if (n > 0) std::memcpy(buffer + 2, text, n);
  buffer[2 + n] = '\0';
  settings[row].current = 0;
  settings[row].flags |= SETTING_CHOSEN;
}

const char* SettingText(const AdapterSettings& settings, int row) {
  std::size_t capacity = 0;
  const char* buffer = CommandBuffer(settings, row, &capacity);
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
  static const AdapterSettings initial;
  return initial;
}

int BaudRateAt(const AdapterSettings& settings, int index) {
  if (index < 0 || index >= settings[ROW_L].valueCount) return 0;
  return std::atoi(settings[ROW_L].values[index].label);
}
