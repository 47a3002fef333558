// SPDX-License-Identifier: MIT
// status_query.h - QueryDevice, the listing of every setting the adapter's firmware offers.
//
// After ConnectToAdapter, each readable row of the settings table is queried in table order
// and reported as its label followed by its value. Auto connection (row O) is only read
// while the role last read is master; the session's lastRole keeps that role across the
// queries of a run.
#pragma once

#include <cstdint>

#include "adapter_session.h"
#include "operation_result.h"

// The readings: where the adapter was found, its firmware, and each row listed with its value
// and reply, or as not read. The status: Ok when every row was visited, the status of
// ConnectToAdapter when the link cannot be established, LINK_FAILED when the device has gone,
// LINK_ABORTED when the operator aborted. Rows read before a failure are in the readings.
OperationResult QueryDevice(AdapterSession& session);

// One row's query as the listing makes it: the pause before it, then the row's command.
// LINK_OK with the reply in session.link.reply, LINK_ABORTED, or the command's failure.
int32_t ReadSettingRow(AdapterSession& session, int row);
