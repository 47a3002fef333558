// SPDX-License-Identifier: MIT
// prompt_dialog_controls.h - the controls every prompt dialog (GetUserInput, AdapterList) has
// around its field: OK and Cancel, and the prompt.
#pragma once

#include <QRect>
#include <QString>

class DialogLayout;
class QDialog;
class QLabel;

// OK ("1": the default button, accepts) and then Cancel ("2": rejects), at their rectangles.
// Made after the field, so that the tab order runs field, OK, Cancel.
void AddOkCancel(QDialog* dialog, DialogLayout& layout, QRect ok, QRect cancel);

// The prompt above the field: plain text, on the left, with its identifier as object name.
QLabel* AddPrompt(QDialog* dialog, DialogLayout& layout, int id, const QString& text, QRect units);
