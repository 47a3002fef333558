// SPDX-License-Identifier: MIT
// adapter_settings_file.h - the settings file that Save Adapter Settings writes after a Get
// Adapter Info.
//
// Principles of operation
//   The file holds the very object that TarnwickCL --json PORT status writes for the same
//   adapter on the same port (status_document.h), byte for byte: "program" TarnwickCL, the
//   port named as the console names it (NamesOfPort, port_naming.h), the command "status",
//   what the query read (a name or PIN that is no valid UTF-8 kept exact in "bytes"), and the
//   exit status 0, "success". So TarnwickCL --settings and the dialog's Program from File read
//   it as they read a file the console saved, and a script cannot tell the two apart.
//
//   The file is written with the file store's ReplaceFile (file_store.h): it holds the new
//   document whole or, after any failure, what it held before (nothing half-written is left
//   behind, no temporary file either); a symbolic link is written through only to a regular
//   file of the user's own inside the home folder. A file that another program holds locked
//   is not waited for: the failure says so.
//
// Index
//   AdapterSettingsDocument(port, readings)     the document's text
//   WriteAdapterSettingsFile(path, document, reason)   the file replaced; false with the reason
#pragma once

#include <string>

#include "port_backend.h"
#include "status_readings.h"

// The object of TarnwickCL --json <port> status after a query that read readings and
// succeeded, one line ending in "\n".
std::string AdapterSettingsDocument(const tarnwick::PortAddress& port,
                                    const StatusReadings& readings);

// Replaces the file at path with document; false with *reason (the system's words, or why the
// file may not be written) when the file was left as it was.
bool WriteAdapterSettingsFile(const std::string& path, const std::string& document,
                              std::string* reason);
