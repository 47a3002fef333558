// SPDX-License-Identifier: MIT
// listed_slave.h - connect and disconnect with their slave from MultiPair.ini.
//
// Principles of operation
//   ConnectRemote needs the slave's address and serial characteristics in rows D, L, M and K;
//   DisconnectRemote may take a slave's characteristics (rows L, M, K) for the data mode. The
//   steps before them are the same for both front ends (they are the connect and disconnect
//   rows of adapter_operations.h); only the way the operator names the slave differs:
//
//   Picked from the list (AdapterSession::namedSlave is nullopt: the dialog). A connect reads
//   MultiPair.ini and lets the operator pick one of its slaves (PromptListedSlave, "Select
//   Adapter:"); a cancelled pick ends it as aborted (LINK_ABORTED) before anything is sent. A
//   disconnect offers the list as the session holds it (the file is not read again: what the
//   last connect read or the last multipairing built) and disconnects also when the pick is
//   cancelled, with the settings as they are. A pick shows the slave's address to the front
//   end (ShowRemoteAddress), then chooses rows D, L, M and K from its record.
//
//   Named in advance (the console's command line). A connect whose remote address is chosen
//   already (-d) connects at once: the name is ignored and MultiPair.ini is not read.
//   Otherwise it reads MultiPair.ini, then takes the first slave whose name equals the one
//   given without regard to letter case. No name, or a name the list does not hold, is told
//   to the operator (TellSlaveNotListed) and ends the connect before anything is sent, with
//   kRejectedInput (TRACE_REJECTED_INPUT); a name missing from a file that ends inside a
//   record is the file's fault (kStoreInvalidFile, the file problem as its detail). A
//   disconnect asks nothing.
//
//   A MultiPair.ini that cannot be read ends the connect with the reader's status.
//
// Index
//   FindListedSlave(list, name)       the index of the first slave named name; -1 for none
//   ConnectListedSlave(session)       the connect operation
//   DisconnectListedSlave(session)    the disconnect operation
#pragma once

#include "adapter_session.h"
#include "multipair_store.h"
#include "operation_status.h"

int FindListedSlave(const MultiPairList& list, const char* name);

// The slave chosen as above, then ConnectRemote (remote_link.h).
OperationStatus ConnectListedSlave(AdapterSession& session);

// The slave picked as above, then DisconnectRemote (remote_link.h).
OperationStatus DisconnectListedSlave(AdapterSession& session);
