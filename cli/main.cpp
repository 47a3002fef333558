// SPDX-License-Identifier: MIT
// TarnwickCL: configures a Bluetooth-RS232 adapter from the command line.
#include "console_main.h"

int main(int argc, char** argv) { return ConsoleMain(argc, argv); }
