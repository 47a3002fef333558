// SPDX-License-Identifier: MIT
#include "status_window.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The text as the window shows it: CR LF becomes a line break, lone CR and LF vanish.
QString Displayed(const QString& text) {
  // For example, "a\r\nb\rc\n" becomes "a\nbc": the CR LF pair gives a break, and the lone CR and
  // LF are dropped.
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r')) {
      // A carriage return at the very end of the text has no next character and is dropped.
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
        shown += QLatin1Char('\n');
        ++i;
      }
      continue;
    }
    if (c == QLatin1Char('\n')) continue;
    shown += c;
  }
  return shown;
}

}  // namespace

StatusWindow::StatusWindow(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  // Past the cap, the oldest blocks are removed.
  setMaximumBlockCount(kStatusLineCap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void StatusWindow::AppendStatus(const QString& text, bool raw) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (raw) {
    // Empty raw text returns early and leaves overwritable_ unchanged.
    if (text.isEmpty()) return;
    overwritable_ = text.endsWith(QLatin1Char('\r'));
    // This selects the last line from its start, so the insert replaces it and the spinner turns
    // in place.
    if (overwritable_) cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(Displayed(text));
  } else {
    overwritable_ = false;
    // CR LF is added so that Displayed turns it into a line break.
    cursor.insertText(Displayed(text + QStringLiteral("\r\n")));
  }
  ScrollToEnd();
}

void StatusWindow::EndRawLine() {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  // At the start of a block, the last line is already ended and nothing is done.
  if (!cursor.atBlockStart()) {
    // A spinner line is removed rather than ended.
    if (overwritable_) {
      cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
    } else {
      cursor.insertText(QStringLiteral("\n"));
    }
    ScrollToEnd();
  }
  overwritable_ = false;
}

void StatusWindow::ScrollToEnd() {
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  setTextCursor(end);
  ensureCursorVisible();
  // ensureCursorVisible and the scroll bar set to its maximum together keep the newest line in
  // view.
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
