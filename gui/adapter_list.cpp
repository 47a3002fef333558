// SPDX-License-Identifier: MIT
#include "adapter_list.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "dialog_layout.h"
#include "message_box.h"
#include "multipair_store.h"
#include "narrow_text.h"
#include "prompt_dialog_controls.h"

namespace {
// The object names the drop-down and the prompt label are given; the header's m_prompt refers to
// the label by this number.
constexpr int kListId = 1045;
constexpr int kPromptId = 1044;
}  // namespace

AdapterList::AdapterList(const AdapterSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setWindowTitle(QStringLiteral("Dialog"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // Each control below is handed to the layout with its rectangle, and layout.Apply() runs only
  // after all of them are added.
  DialogLayout layout(this, QSize(141, 73), DialogFont(8));

  // Created in tab order.
  list_ = new QComboBox(this);
  list_->setObjectName(QString::number(kListId));
  list_->setEditable(true);
  // With NoInsert, typed text never becomes an item, so accept() has to match it against the list
  // itself.
  list_->setInsertPolicy(QComboBox::NoInsert);
  layout.AddDropDown(list_, QRect(7, 50, 127, 30));

  AddOkCancel(this, layout, QRect(7, 15, 50, 14), QRect(84, 16, 50, 14));
  prompt_ =
      AddPrompt(this, layout, kPromptId, QStringLiteral("Select Adapter:"), QRect(7, 38, 127, 8));

  layout.Apply();
}

void AdapterList::FillList() {
  list_->clear();
  // Only these three rows and LIST_MULTIPAIR fill the list; any other code leaves it empty after
  // clear().
  if (m_listCode == ROW_K || m_listCode == ROW_L || m_listCode == ROW_M) {
    const AdapterSetting& row = session_.settings[m_listCode];
    for (int i = 0; i < row.valueCount; ++i) list_->addItem(FromNarrow(row.values[i].label));
  } else if (m_listCode == LIST_MULTIPAIR) {
    const MultiPairList& slaves = session_.multiPair;
    // A count above MULTIPAIR_MAX lists only the first MULTIPAIR_MAX names.
    const int count = slaves.count < MULTIPAIR_MAX ? slaves.count : MULTIPAIR_MAX;
    for (int i = 0; i < count; ++i) list_->addItem(FromNarrow(slaves.entries[i].name));
  }
}

void AdapterList::InitDialog() {
  prompt_->setText(m_prompt);
  FillList();
  // Adding the first item selects it; the selection is m_index's.
  list_->setCurrentIndex(m_index);
  // With m_index -1 no item is selected, and the edit text is cleared so the field does not show
  // what was typed before.
  if (m_index < 0) list_->setEditText(QString());
  list_->setFocus();
}

void AdapterList::accept() {
  // The entry whose text the field shows: the selected one, or the first that matches a
  // typed text exactly; -1 when the field names no entry.
  const QString text = list_->currentText();
  int index = list_->currentIndex();
  // A selection whose text no longer matches what the field shows does not count. For example,
  // with "A1" selected and "A2" typed, findText looks up "A2" exactly and case-sensitively.
  if (index < 0 || list_->itemText(index) != text) {
    index = text.isEmpty() ? -1 : list_->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  }
  m_index = index;
  QDialog::accept();
}

int RunAdapterList(const AdapterSession& session, int listCode, const QString& prompt) {
  AdapterList dialog(session, MainDialogWindow());
  dialog.m_listCode = listCode;
  dialog.m_prompt = prompt;
  dialog.m_index = -1;
  // Each pass refills the list through InitDialog. Cancel or close returns -1, OK on an entry
  // returns its position, and OK on no entry shows the dialog again with an empty field.
  for (;;) {
    dialog.InitDialog();
    if (dialog.exec() != QDialog::Accepted) return -1;
    if (dialog.m_index >= 0) return dialog.m_index;
    dialog.m_index = -1;
  }
}
