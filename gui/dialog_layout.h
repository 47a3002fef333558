// SPDX-License-Identifier: MIT
// dialog_layout.h - places a dialog's controls from rectangles in dialog units.
//
// Principles of operation
//   Every dialog of the program is laid out as rectangles in dialog units (dialog_units.h),
//   and the units come from the dialog's real font, so the layout keeps its proportions in
//   whatever font the desktop uses. The rectangles were drawn for another platform's font and
//   controls; where they do not suit this desktop's, the layout corrects them when applied:
//     - a text control (label, radio button, check box) is as wide as its text needs and one
//       line high, centred in its rectangle: a short text no longer reaches into its
//       neighbour, rectangles drawn overlapping no longer overlap;
//     - a drop-down list takes the rectangle's width and its own height (the rectangle's
//       height includes the opened list);
//     - a picture is scaled into its rectangle keeping its aspect ratio;
//     - a control that follows another on its line starts after that one's end.
//   The desktop's controls may need more room around their texts than the rectangles give
//   (radio indicators, button margins, frames). Each text must fit its room: its rectangle,
//   or for a radio button the inside of its group frame. Where one does not, the horizontal
//   dialog unit is widened until every text fits, so the whole layout keeps its proportions
//   and no text is cut off or runs onto a frame.
//
//   Fonts. The dialogs' "8 points" stand for the desktop's default dialog font
//   (QApplication::font()); other sizes are in proportion to it, so the main dialog's 12 points
//   are one and a half times the default. When the dialog would not fit the available area of
//   its screen (a small screen, a large scale factor), its font is made smaller until it does:
//   the whole layout shrinks with it.
//
// Index
//   DialogFont(points)            the desktop's dialog font at the size of "points" in the layout
//   DialogLayout(dialog, size, font)   chooses the font (smaller while the dialog would not fit
//                                 its screen) and gives it to the dialog
//   DialogLayout::Add...          registers a control with its rectangle in dialog units
//   DialogLayout::Apply           fits the units to the texts, places every control, fixes the
//                                 dialog's size
//   DialogLayout::Units           the dialog units in use
#pragma once

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <vector>

#include "dialog_units.h"

class QLabel;
class QLineEdit;

// The desktop's dialog font scaled from the layout's 8-point base to points.
QFont DialogFont(double points);

class DialogLayout {
 public:
  // Gives dialog the font, made smaller while the dialog, sizeUnits in dialog units, would not
  // fit the available area of its screen. Make the layout before the dialog's controls, so
  // that they all take the font.
  DialogLayout(QWidget* dialog, QSize sizeUnits, const QFont& font);

  // A control at its rectangle (push buttons, frames, the status window); its text, if any,
  // must fit. After another control on the same line, it starts no earlier than that one's end.
  void AddFixed(QWidget* control, QRect units, QWidget* after = nullptr);
  // An edit box at its rectangle that must show sample whole.
  void AddEdit(QLineEdit* control, QRect units, const QString& sample);
  // A text control, as wide as its text needs from the rectangle's left edge, one line high.
  // Inside a group frame its room is the frame's inside.
  void AddText(QWidget* control, QRect units, QWidget* frame = nullptr);
  // A drop-down list: the rectangle's width, its own height; its items must fit.
  void AddDropDown(QWidget* control, QRect units);
  // A picture scaled into the rectangle, keeping its aspect ratio, at the left edge.
  void AddPicture(QLabel* control, QRect units, const QPixmap& picture);

  // Widens the horizontal unit until every text fits (never beyond the screen), places every
  // control and fixes the dialog's size.
  void Apply();

  const DialogUnits& Units() const { return units_; }

 private:
  enum class Fit { kFixed, kText, kDropDown, kPicture };
  struct Item {
    QPointer<QWidget> control;
    QRect units;
    Fit fit;
    QPointer<QWidget> frame;
    QPointer<QWidget> after;
    QString sample;
    QPixmap picture;
  };

  void Place(const Item& item) const;
  // The pixels the item's text needs and the dialog units it has for them (0: no text).
  int NeededPixels(const Item& item) const;
  int RoomUnits(const Item& item) const;

  QWidget* dialog_;
  QSize sizeUnits_;
  int roomWidth_ = 0;  // the widest the dialog may get on its screen, in pixels (0: no limit)
  DialogUnits units_;
  std::vector<Item> items_;
};
