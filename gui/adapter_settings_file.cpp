// SPDX-License-Identifier: MIT
#include "adapter_settings_file.h"

#include "adapter_operations.h"
#include "file_store.h"
#include "outcome_texts.h"
#include "port_naming.h"
#include "status_document.h"

std::string AdapterSettingsDocument(const tarnwick::PortAddress& port,
                                    const StatusReadings& readings) {
  const tarnwick::PortNames names = tarnwick::NamesOfPort(port);
  StatusDocument document;
  document.SetPort(names.word, names.path, names.device);
  document.SetCommand(OperationRow(Op::kStatus).word);
  document.SetReadings(readings);
  return document.Document(ExitStatusOf(Outcome::kOk));
}

bool WriteAdapterSettingsFile(const std::string& path, const std::string& document,
                              std::string* reason) {
  // No wait for a lock: the window is not kept live meanwhile, and the failure is told.
  return tarnwick::ReplaceFile(path, document, nullptr, reason);
}
