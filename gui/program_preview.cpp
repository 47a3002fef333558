// SPDX-License-Identifier: MIT
#include "program_preview.h"

#include "control_characters.h"

namespace {

// The value a row of the table holds: a label of its list, or its command buffer's text.
std::string TableValue(const AdapterSettings& settings, int row) {
  // Enum rows show the label at the current index; an index outside 0..valueCount-1 shows "none"
  // instead of reading past the list.
  const AdapterSetting& setting = settings[row];
  if ((setting.flags & SETTING_KIND_MASK) == KIND_ENUM) {
    if (setting.current < 0 || setting.current >= setting.valueCount) return "none";
    return setting.values[setting.current].label;
  }
  // Other kinds show their text with control characters made visible, and an empty text is named
  // so that the row is not blank.
  const std::string text = SettingText(settings, row);
  return text.empty() ? "an empty text" : VisibleText(text);
}

std::string FileValue(const AdapterSettings& settings, const SettingsFileValue& value) {
  // A non-negative index means the file chose a list entry, shown by its label from the window's
  // settings; otherwise the file's text is shown.
  if (value.index >= 0) return settings[value.row].values[value.index].label;
  return VisibleText(value.text);
}

// Returns the first value for the row, or nullptr when the document does not hold it.
const SettingsFileValue* ValueOfRow(const std::vector<SettingsFileValue>& values, int row) {
  for (const SettingsFileValue& value : values) {
    if (value.row == row) return &value;
  }
  return nullptr;
}

}  // namespace

ProgramPreview PreviewProgramFromFile(const std::string& path, std::string_view text,
                                      const SettingsInclude& include,
                                      const AdapterSettings& settings) {
  ProgramPreview preview;
  SettingsFileProblem problem;
  // A refused document gets the refusal line and no rows.
  if (!ParseSettingsDocument(text, include, &preview.values, &problem)) {
    preview.refused = true;
    preview.refusal = SettingsFileRefusal(path, problem);
    return preview;
  }
  // A row is listed when the document could copy it with the name and the remote address included,
  // so those rows appear even when not asked for, then as "not copied".
  const SettingsInclude everything{.name = true, .remote = true};
  for (int row = 0; row < kSettingRows; ++row) {
    // A row counts as chosen only when it was changed in the window and is writable.
    const bool chosen =
        IsSettingChosen(settings, row) && (settings[row].flags & SETTING_WRITE) != 0;
    if (!chosen && !SettingsDocumentCopies(row, everything)) continue;
    ProgramPreviewRow line;
    line.row = row;
    line.setting = SettingName(row);
    const SettingsFileValue* value = ValueOfRow(preview.values, row);
    // The cases are checked in order: the window's choice, then the file's value, then not copied,
    // then not in the file.
    if (chosen) {
      line.source = ProgramPreviewRow::Source::kChosenInWindow;
      line.shown = "chosen in the window: " + TableValue(settings, row);
      if (value != nullptr) {
        line.shown += " (the file's " + FileValue(settings, *value) + " is not sent)";
      }
    } else if (value != nullptr) {
      line.source = ProgramPreviewRow::Source::kFile;
      line.shown = FileValue(settings, *value);
    } else if (!SettingsDocumentCopies(row, include)) {
      line.source = ProgramPreviewRow::Source::kNotCopied;
      line.shown = "not copied";
    } else {
      line.source = ProgramPreviewRow::Source::kNotInFile;
      line.shown = "not in the file";
    }
    preview.rows.push_back(std::move(line));
  }
  return preview;
}
