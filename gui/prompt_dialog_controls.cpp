// SPDX-License-Identifier: MIT
#include "prompt_dialog_controls.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "dialog_layout.h"

// OK is made before Cancel so that the tab order runs OK, then Cancel; the object names "1" and
// "2" identify the buttons.
void AddOkCancel(QDialog* dialog, DialogLayout& layout, QRect ok, QRect cancel) {
  auto* okButton = new QPushButton(QStringLiteral("OK"), dialog);
  okButton->setObjectName(QStringLiteral("1"));
  layout.AddFixed(okButton, ok);
  okButton->setDefault(true);
  QObject::connect(okButton, &QPushButton::clicked, dialog, &QDialog::accept);

  auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancelButton->setObjectName(QStringLiteral("2"));
  layout.AddFixed(cancelButton, cancel);
  // Cancel does not become the default when it has the focus, so Enter still goes to OK.
  cancelButton->setAutoDefault(false);
  QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
}

QLabel* AddPrompt(QDialog* dialog, DialogLayout& layout, int id, const QString& text, QRect units) {
  auto* prompt = new QLabel(text, dialog);
  prompt->setObjectName(QString::number(id));
  layout.AddFixed(prompt, units);
  // Plain text, so a prompt that looks like markup is shown as written.
  prompt->setTextFormat(Qt::PlainText);
  prompt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return prompt;
}
