// SPDX-License-Identifier: MIT
// modal_box_answerer.h - answers the modal boxes and dialogs of the dialog program from a
// script, for the programs and tests that drive the main dialog without an operator (the
// dialog tests, the liveness benchmark, the screenshot tool).
//
// A timer looks for the active modal widget (and open pop-up menus) at every turn of the
// event loop, or every intervalMs, and hands it to the next scripted answer; every widget
// answered is recorded. Once the script has run out, the Otherwise answer (when given) takes
// every further widget; without one such a widget is closed (Esc) and reported as
// unexpected, so that the driving program fails instead of hanging.
//
//   ModalBoxAnswerer answers;
//   answers.Press(QMessageBox::Ok);                     // the next message box: OK
//   answers.Then([](QWidget* w) { ... });               // the next modal widget: anything
//   answers.Otherwise([](QWidget* w) { ... });          // every one after those
//   ... click ...
//   answers.Texts() == QStringList{"Device query successful"}
//
// Problems (an unexpected widget, a box without the button to press, a missing button) go to
// the complaint handler: standard error unless ComplainTo installs another (a test's failure).
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace tarnwick {

class ModalBoxAnswerer : public QObject {
 public:
  using Answer = std::function<void(QWidget* modal)>;
  using Complaint = std::function<void(const std::string& problem)>;

  // Looks at every turn of the event loop (0), or every intervalMs.
  explicit ModalBoxAnswerer(int intervalMs = 0);

  // The next modal widget must be a message box; press its button.
  ModalBoxAnswerer& Press(QMessageBox::StandardButton button);
  // Presses button on modal when it is a message box that has it; else complains and presses
  // Esc. For answers that look at the box first.
  void PressOn(QWidget* modal, QMessageBox::StandardButton button) const;
  // The next modal widget (a message box, a dialog or a pop-up menu) is handed to answer.
  ModalBoxAnswerer& Then(Answer answer);
  // Every modal widget after the scripted ones is handed to answer.
  ModalBoxAnswerer& Otherwise(Answer answer);
  // Where problems are reported instead of standard error.
  void ComplainTo(Complaint complaint) { complaint_ = std::move(complaint); }
  // Reports a problem of an answer through the complaint handler.
  void Complain(const std::string& problem) const;

  // What every answered widget showed: a message box's text, else its window title.
  const QStringList& Texts() const { return texts_; }
  // The message boxes answered, as "owned|caption|icon|default button text" (owned:
  // the main dialog is its parent) for each.
  const QStringList& Boxes() const { return boxes_; }
  std::size_t Remaining() const { return script_.size(); }
  int Unexpected() const { return unexpected_; }

 private:
  void Look();

  QTimer timer_;
  std::deque<Answer> script_;
  Answer otherwise_;
  Complaint complaint_;
  QStringList texts_;
  QStringList boxes_;
  int unexpected_ = 0;
  QWidget* busy_ = nullptr;  // the widget being answered (its answer may open more)
};

// Presses Esc on a widget: a message box takes its escape button, a dialog is rejected, a
// menu closes.
void PressEscape(QWidget* widget);

// Clicks the button with this object name in a dialog ("1" OK, "2" Cancel); false when the
// dialog has no such button.
bool ClickChild(QWidget* dialog, const char* objectName);

// Picks the file at path in a file dialog (Qt's own, as the programs show it without a
// desktop's) as the operator would by typing its path, and accepts it without the dialog's own
// check that the file is there (whose box would wait inside the answer); false when dialog is
// no file dialog.
bool PickFile(QWidget* dialog, const QString& path);

}  // namespace tarnwick
