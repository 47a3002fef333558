// SPDX-License-Identifier: MIT
#include "get_user_input.h"

#include <QLabel>
#include <QLineEdit>

#include "dialog_layout.h"
#include "message_box.h"
#include "prompt_dialog_controls.h"

namespace {
// These numbers become the object names of the edit and prompt controls.
constexpr int kEditId = 1036;
constexpr int kPromptId = 1041;
}  // namespace

GetUserInput::GetUserInput(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Dialog"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // The layout is made before any control, so every control takes its font. The dialog is 272 by
  // 95 dialog units.
  DialogLayout layout(this, QSize(272, 95), DialogFont(8));

  // Created in tab order.
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QString::number(kEditId));
  layout.AddFixed(edit_, QRect(15, 49, 184, 14));

  AddOkCancel(this, layout, QRect(215, 7, 50, 14), QRect(215, 24, 50, 14));
  prompt_ =
      AddPrompt(this, layout, kPromptId, QStringLiteral("Enter String:"), QRect(14, 37, 183, 8));

  // Apply runs only after every control is registered, since it places all of them and fixes the
  // dialog's size at once.
  layout.Apply();
  edit_->setFocus();
}

void GetUserInput::InitDialog() {
  // This is called after construction, once the caller has set m_input and m_prompt; before that,
  // the controls show nothing.
  edit_->setText(m_input);
  prompt_->setText(m_prompt);
  edit_->setFocus();
}

void GetUserInput::accept() {
  // The text is copied only on OK; on Cancel or close, m_input keeps what it held.
  m_input = edit_->text();
  QDialog::accept();
}

int RunGetUserInput(const QString& prompt, QString* result) {
  // The dialog is owned by the main window set through SetMainDialog, and exec runs it modally.
  GetUserInput dialog(MainDialogWindow());
  dialog.m_input.clear();
  dialog.m_prompt = prompt;
  dialog.InitDialog();
  if (dialog.exec() != QDialog::Accepted) return 1;
  if (result != nullptr) *result = dialog.m_input;
  return 0;
}
