// SPDX-License-Identifier: MIT
#include "program_from_file_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "narrow_text.h"

namespace {

QLabel* WrappedLabel(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  // Plain text keeps a file name or refusal containing markup characters from being taken as rich
  // text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

}  // namespace

ProgramFromFileDialog::ProgramFromFileDialog(const QString& fileName, Previewer previewer,
                                             QWidget* parent)
    : QDialog(parent), previewer_(std::move(previewer)) {
  setWindowTitle(QStringLiteral("Program from File"));
  auto* layout = new QVBoxLayout(this);

  // The file by its name; its whole path in the tooltip.
  QLabel* file = WrappedLabel(
      QStringLiteral("Settings to program from %1:").arg(QFileInfo(fileName).fileName()), "file",
      this);
  file->setToolTip(fileName);
  layout->addWidget(file);
  // Without selection or focus the tree is only a list to read; the keyboard goes to the boxes and
  // buttons.
  rows_ = new QTreeWidget(this);
  rows_->setObjectName(QStringLiteral("rows"));
  rows_->setColumnCount(2);
  rows_->setHeaderLabels({QStringLiteral("Setting"), QStringLiteral("Sent")});
  rows_->setRootIsDecorated(false);
  rows_->setSelectionMode(QAbstractItemView::NoSelection);
  rows_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(rows_);
  // Starts empty; Refresh sets its text and whether it shows.
  refusal_ = WrappedLabel(QString(), "refusal", this);
  layout->addWidget(refusal_);
  layout->addWidget(WrappedLabel(
      QString::fromLatin1(kChosenInWindowRule) +
          QStringLiteral(" Settings the adapter's firmware cannot take are not sent; the "
                         "status window names them after the programming."),
      "rule", this));

  copyName_ = new QCheckBox(QStringLiteral("Copy the adapter name too"), this);
  copyName_->setObjectName(QStringLiteral("copyName"));
  copyRemote_ = new QCheckBox(QStringLiteral("Copy the remote address too"), this);
  copyRemote_->setObjectName(QStringLiteral("copyRemote"));
  verify_ = new QCheckBox(QStringLiteral("Verify after programming"), this);
  verify_->setObjectName(QStringLiteral("verify"));
  verify_->setChecked(true);
  verify_->setToolTip(
      QStringLiteral("Read every setting sent back from the adapter and say "
                     "whether it holds what was sent"));
  for (QCheckBox* box : {copyName_, copyRemote_, verify_}) layout->addWidget(box);
  // Only the two copy boxes change what is sent, so only they re-run the preview; Verify just
  // answers through Verify().
  connect(copyName_, &QCheckBox::toggled, this, &ProgramFromFileDialog::Refresh);
  connect(copyRemote_, &QCheckBox::toggled, this, &ProgramFromFileDialog::Refresh);

  auto* buttons = new QDialogButtonBox(this);
  // Program is the default button, so Enter accepts the dialog.
  program_ = buttons->addButton(QStringLiteral("Program"), QDialogButtonBox::AcceptRole);
  program_->setObjectName(QStringLiteral("program"));
  program_->setDefault(true);
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // The rows must be filled before column 0 is sized to them; two average characters of padding
  // are then added, e.g. a widest name of 120 px with 7 px characters gives 134 px.
  Refresh();
  rows_->resizeColumnToContents(0);
  rows_->setColumnWidth(0, rows_->columnWidth(0) + fontMetrics().averageCharWidth() * 2);
  // Set last so the Program button, not the first check box, has the focus when the dialog opens.
  program_->setFocus();
}

SettingsInclude ProgramFromFileDialog::Include() const {
  return SettingsInclude{.name = copyName_->isChecked(), .remote = copyRemote_->isChecked()};
}

bool ProgramFromFileDialog::Verify() const { return verify_->isChecked(); }

void ProgramFromFileDialog::Refresh() {
  // The previewer runs again on each toggle and preview_ is replaced, so Values always matches the
  // boxes as they last stood.
  preview_ = previewer_(Include());
  // clear deletes the old items before the new preview's rows are added.
  rows_->clear();
  for (const ProgramPreviewRow& row : preview_.rows) {
    auto* item = new QTreeWidgetItem(
        rows_, {QString::fromLatin1(row.setting.c_str()), FromNarrow(row.shown.c_str())});
    // A row whose value comes from neither the file nor the window, such as "not in the file" or
    // "not copied", has its Sent column drawn in the disabled text colour.
    if (row.source != ProgramPreviewRow::Source::kFile &&
        row.source != ProgramPreviewRow::Source::kChosenInWindow) {
      item->setForeground(1, palette().brush(QPalette::Disabled, QPalette::Text));
    }
  }
  // A refusal swaps the rows for the refusal text and disables Program; without one, the label is
  // empty and hidden.
  rows_->setVisible(!preview_.refused);
  // The refusal is the console's text, read in the local 8-bit encoding.
  refusal_->setText(QString::fromLocal8Bit(preview_.refusal));
  refusal_->setVisible(preview_.refused);
  program_->setEnabled(!preview_.refused);
}
