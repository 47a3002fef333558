// SPDX-License-Identifier: MIT
#include "tarnwick_dlg.h"

// The controller and the main-dialog scope are set up by their member initialisers.
CTarnwickDlg::CTarnwickDlg(QWidget* parent) : DialogForm(parent) {}

CTarnwickDlg::~CTarnwickDlg() = default;
