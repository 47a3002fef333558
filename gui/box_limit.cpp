// SPDX-License-Identifier: MIT
#include "box_limit.h"

#include <QLineEdit>
#include <algorithm>

BoxLimit::BoxLimit(QLineEdit* edit, int limit) : QValidator(edit), limit_(limit) {
  text_ = edit->text();
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { text_ = text; });
  edit->setValidator(this);
}

QValidator::State BoxLimit::validate(QString& input, int& pos) const {
  if (setting_) return Acceptable;
  // Within the limit, or no longer than before (an overlong text the program set is being
  // shortened): as it is.
  if (input.size() <= limit_ || input.size() <= text_.size()) return Acceptable;

  // The change replaced a stretch of the old text with a longer insertion that ends at the
  // caret. What follows the caret is the old text's end; before the insertion is its start.
  const QString& old = text_;
  qsizetype suffix = input.size() - pos;
  if (suffix < 0 || suffix > old.size() || !old.endsWith(QStringView(input).mid(pos))) {
    suffix = 0;
    while (suffix < old.size() && old[old.size() - 1 - suffix] == input[input.size() - 1 - suffix])
      ++suffix;
  }
  const qsizetype prefixLimit = std::min(old.size(), input.size()) - suffix;
  qsizetype prefix = 0;
  while (prefix < prefixLimit && old[prefix] == input[prefix]) ++prefix;

  const qsizetype kept = prefix + suffix;  // characters of the old text still there
  if (kept >= limit_) return Invalid;      // no room for any of the insertion
  const qsizetype room = limit_ - kept;
  input = input.left(prefix + room) + input.right(suffix);
  pos = static_cast<int>(prefix + room);
  return Acceptable;
}

void SetBoxText(QLineEdit* edit, const QString& text) {
  auto* limit = edit->findChild<BoxLimit*>(QString(), Qt::FindDirectChildrenOnly);
  if (limit != nullptr) limit->setting_ = true;
  edit->setText(text);
  if (limit != nullptr) limit->setting_ = false;
}
