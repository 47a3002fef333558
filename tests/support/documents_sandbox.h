// SPDX-License-Identifier: MIT
// documents_sandbox.h - a throw-away home and documents folder for tests of MultiPair.ini.
//
// DocumentsFolder() resolves to Documents() (= <Root()>/Documents) while it lives; see
// sandbox.h.
#pragma once

// What the tests that include this header have long relied on it to bring.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "sandbox.h"

namespace tarnwick::test {

using DocumentsSandbox = ScopedSandbox;

}  // namespace tarnwick::test
