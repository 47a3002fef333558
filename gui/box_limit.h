// SPDX-License-Identifier: MIT
// box_limit.h - the text limit of an edit box.
//
// Typing and pasting cannot make the text longer than the limit: of an insertion that does
// not fit, the first characters are kept up to the limit and the rest is dropped (nothing is
// inserted into a full box). A text the program sets itself may be longer (a reply from the
// adapter, an address from MultiPair.ini); it is kept whole, so that the next save exchange
// can tell the operator, and it can be shortened.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

class BoxLimit final : public QValidator {
  Q_OBJECT

 public:
  // Limits edit's text to limit characters; edit owns the validator.
  BoxLimit(QLineEdit* edit, int limit);

  int Limit() const { return limit_; }
  State validate(QString& input, int& pos) const override;

 private:
  friend void SetBoxText(QLineEdit* edit, const QString& text);

  int limit_;
  QString text_;          // the box's text after its last change
  bool setting_ = false;  // the program is setting the text: take it whole
};

// Sets the text of a box as the program does: whole, whatever the box's limit.
void SetBoxText(QLineEdit* edit, const QString& text);
