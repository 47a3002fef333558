// SPDX-License-Identifier: MIT
#include "modal_box_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <cstdio>

#include "message_box.h"

namespace tarnwick {

ModalBoxAnswerer::ModalBoxAnswerer(int intervalMs) {
  // With an interval of 0 the timeout comes each time the event loop has no other events waiting,
  // so Look also runs inside the nested loop of a modal box's exec, which is where the boxes are
  // found.
  connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
  timer_.start(intervalMs);
}

ModalBoxAnswerer& ModalBoxAnswerer::Press(QMessageBox::StandardButton button) {
  // Only queues the answer; whether the widget really is a message box with this button is checked
  // when it turns up, in PressOn.
  return Then([this, button](QWidget* modal) { PressOn(modal, button); });
}

void ModalBoxAnswerer::PressOn(QWidget* modal, QMessageBox::StandardButton button) const {
  auto* box = qobject_cast<QMessageBox*>(modal);
  // A widget of the wrong kind is still closed with Esc, so the driving program goes on and fails
  // instead of waiting on it.
  if (box == nullptr || box->button(button) == nullptr) {
    // std::to_string prints the button's numeric enum value.
    Complain("expected a message box with the button " + std::to_string(button) + ", found " +
             modal->metaObject()->className());
    PressEscape(modal);
    return;
  }
  box->button(button)->click();
}

ModalBoxAnswerer& ModalBoxAnswerer::Then(Answer answer) {
  script_.push_back(std::move(answer));
  return *this;
}

ModalBoxAnswerer& ModalBoxAnswerer::Otherwise(Answer answer) {
  otherwise_ = std::move(answer);
  return *this;
}

void ModalBoxAnswerer::Complain(const std::string& problem) const {
  if (complaint_) {
    complaint_(problem);
  } else {
    std::fprintf(stderr, "modal box answerer: %s\n", problem.c_str());
  }
}

void ModalBoxAnswerer::Look() {
  // Pop-up menus are looked for first, because an open menu is not the active modal widget.
  QWidget* modal = QApplication::activePopupWidget();
  if (modal == nullptr) modal = QApplication::activeModalWidget();
  // The widget still being answered is skipped: its answer can spin a nested event loop in which
  // this timer fires again and would otherwise answer the same widget twice. A hidden widget is
  // not answered either.
  if (modal == nullptr || modal == busy_ || !modal->isVisible()) return;

  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    texts_ << box->text();
    const QPushButton* byDefault = box->defaultButton();
    // For example, a box parented to the main dialog, captioned "Tool", with no icon (0) and an OK
    // default gives "owned|Tool|0|OK".
    boxes_ << QStringLiteral("%1|%2|%3|%4")
                  .arg(box->parentWidget() != nullptr && box->parentWidget() == MainDialogWindow()
                           ? QStringLiteral("owned")
                           : QStringLiteral("unowned"))
                  .arg(box->windowTitle())
                  .arg(static_cast<int>(box->icon()))
                  .arg(byDefault != nullptr ? byDefault->text() : QString());
  } else {
    texts_ << modal->windowTitle();
  }
  Answer answer;
  if (!script_.empty()) {
    // A scripted answer is taken once, in order; the Otherwise answer is copied, so it stays for
    // every later widget.
    answer = std::move(script_.front());
    script_.pop_front();
  } else if (otherwise_) {
    answer = otherwise_;
  } else {
    // The text recorded just above names the widget in the complaint.
    ++unexpected_;
    Complain("unexpected modal widget: " + texts_.back().toStdString());
    PressEscape(modal);
    return;
  }
  // The outer widget is saved and restored, so an answer that opens another modal, answered in the
  // nested loop, leaves busy_ pointing at the outer one again.
  QWidget* previous = busy_;
  busy_ = modal;
  answer(modal);
  busy_ = previous;
}

void PressEscape(QWidget* widget) {
  // A menu is closed directly rather than sent the Esc key events.
  if (auto* menu = qobject_cast<QMenu*>(widget)) {
    menu->close();
    return;
  }
  // sendEvent delivers synchronously, so both events are handled before this returns.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

bool ClickChild(QWidget* dialog, const char* objectName) {
  // findChild searches the dialog's whole tree of children, not only its direct ones.
  auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(objectName));
  if (button == nullptr) return false;
  button->click();
  return true;
}

bool PickFile(QWidget* dialog, const QString& path) {
  auto* files = qobject_cast<QFileDialog*>(dialog);
  if (files == nullptr) return false;
  files->selectFile(path);  // opens the file's folder
  // The name box keeps its text while it has the focus: the path is typed into it instead.
  if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    // The typed path overrides whatever selectFile left in the name box.
    name->setText(path);
  }
  static_cast<QDialog*>(files)->done(QDialog::Accepted);
  return true;
}

}  // namespace tarnwick
