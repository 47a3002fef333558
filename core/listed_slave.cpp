// SPDX-License-Identifier: MIT
#include "listed_slave.h"

#include <optional>
#include <string>

#include "adapter_settings.h"
#include "ascii_case.h"
#include "front_end.h"
#include "operator_prompts.h"
#include "remote_link.h"
#include "status_codes.h"

namespace {

constexpr char kSelectSlave[] = "Select Adapter:";

int ListedCount(const MultiPairList& list) {
  return list.count < 0 ? 0 : list.count > MULTIPAIR_MAX ? MULTIPAIR_MAX : list.count;
}

// The operator's pick from the session's list: its index, or -1 when none was picked (a cancel,
// or an answer that names no slave of the list).
int PickSlave(AdapterSession& session) {
  const int32_t picked = AskListedSlave(session, kSelectSlave);
  return picked >= 0 && picked < ListedCount(session.multiPair) ? picked : -1;
}

// Rows D, L, M and K from the slave's record, its address shown first.
void ChooseSlave(AdapterSession& session, int index) {
  const MultiPairEntry& entry = session.multiPair.entries[index];
  ShowRemoteAddress(session, entry.address);
  ChooseMultiPairEntry(session.settings, entry);
}

// The connect's slave into rows D, L, M and K: Ok, or the status that ends the connect.
OperationStatus ChooseSlaveToConnect(AdapterSession& session) {
  const std::optional<std::string>& named = session.namedSlave;
  if (named && IsSettingChosen(session.settings, ROW_D)) return {};  // the address is given
  // Ok, with the problem as its detail, where the file's last record was cut short.
  const OperationStatus read = ReadMultiPairList(session);
  if (!read.Ok()) return read;
  if (!named) {
    const int picked = PickSlave(session);
    if (picked < 0) return StatusOf(session, LINK_ABORTED);
    ChooseSlave(session, picked);
    return {};
  }
  const int index = named->empty() ? -1 : FindListedSlave(session.multiPair, named->c_str());
  if (index < 0) {
    session.Prompts().TellSlaveNotListed(named->empty() ? nullptr : named->c_str());
    if (!named->empty() && !read.detail.empty()) {
      return StatusOf(session, Outcome::kStoreInvalidFile, TRACE_REJECTED_INPUT, 0, read.detail);
    }
    return StatusOf(session, Outcome::kRejectedInput, TRACE_REJECTED_INPUT);
  }
  ChooseSlave(session, index);
  return {};
}

}  // namespace

int FindListedSlave(const MultiPairList& list, const char* name) {
  if (name == nullptr) return -1;
  const int count = ListedCount(list);
  for (int i = 0; i < count; ++i) {
    if (tarnwick::CompareIgnoringCase(list.entries[i].name, name) == 0) return i;
  }
  return -1;
}

OperationStatus ConnectListedSlave(AdapterSession& session) {
  OperationStatus chosen = ChooseSlaveToConnect(session);
  if (!chosen.Ok()) return chosen;
  return ConnectRemote(session);
}

OperationStatus DisconnectListedSlave(AdapterSession& session) {
  if (!session.namedSlave) {
    const int picked = PickSlave(session);
    if (picked >= 0) ChooseSlave(session, picked);
  }
  return DisconnectRemote(session);
}
