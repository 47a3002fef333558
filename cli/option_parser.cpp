#include "option_parser.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "decimal_text.h"
#include "status_codes.h"
#include "trace.h"

namespace {

int32_t Reject(AdapterSession& session, const char* message) {
  return TraceLine(session, message, TRACE_REJECTED_INPUT, 0);
}

// An enumerated option: the first label equal to value wins.
int32_t ChooseLabel(AdapterSession& session, int row, const char* value, bool ignoreCase,
                    const char* message) {
  const AdapterSetting& setting = session.settings[row];
  for (int i = 0; i < setting.valueCount; ++i) {
    const char* label = setting.values[i].label;
    if (ignoreCase ? strcasecmp(value, label) == 0 : std::strcmp(value, label) == 0) {
      ChooseSettingValue(session.settings, row, i);
      return LINK_OK;
    }
  }
  return Reject(session, message);
}

int32_t ChooseRemoteAddress(AdapterSession& session, const char* value) {
  if (std::strlen(value) != 12) return Reject(session, "Remote address must be 12 characters)");
  for (int i = 0; i < 12; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(value[i]))) {
      return Reject(session, "Remote address must be 12 hexadecimal digits)");
    }
  }
  ChooseSettingText(session.settings, ROW_D, value);
  return LINK_OK;
}

// Length check of -n and -p: at least min and at most max characters.
int32_t ChooseText(AdapterSession& session, int row, const char* value, std::size_t min,
                   std::size_t max, const char* message) {
  std::size_t length = strnlen(value, max + 1);
  if (length < min || length > max) return Reject(session, message);
  ChooseSettingText(session.settings, row, value);
  return LINK_OK;
}

}  // namespace

int32_t ParseOption(AdapterSession& session, const char* word) {
  if (word == nullptr || word[0] != '-' || word[1] == '\0')
    return Reject(session, "Invalid Argument");
  const char* value = word + 2;
  switch (word[1]) {
    case 'c': return ChooseLabel(session, ROW_C, value, true, "Invalid Flow control");
    case 'd': return ChooseRemoteAddress(session, value);
    case 'k': return ChooseLabel(session, ROW_K, value, true, "Invalid Stopbit");
    case 'l': return ChooseLabel(session, ROW_L, value, false, "Invalid Baudrate");
    case 'm': return ChooseLabel(session, ROW_M, value, true, "Invalid Parity");
    case 'n':
      return ChooseText(session, ROW_N, value, 1, 16, "Invalid Name (Must be 1-16 characters)");
    case 'o': return ChooseLabel(session, ROW_O, value, true, "Invalid Autoconnect");
    case 'p':
      return ChooseText(session, ROW_P, value, 4, 8, "Invalid PIN (Must be 4-8 characters)");
    case 'r': return ChooseLabel(session, ROW_R, value, true, "Invalid Role");
    case 'x': return ChooseLabel(session, ROW_X, value, true, "Invalid Escape Mode");
    case 'z': session.link.debugLevel = DecimalValue(value); return LINK_OK;
    default: return Reject(session, "Invalid Argument");
  }
}
