// SPDX-License-Identifier: MIT
// group_frame.h - the frame of a radio group with its caption on the frame's top line.
//
// The dialog's rectangles put a group's caption on the top line of its frame and the first
// button one line below the frame's top, as the dialogs of the platform the layout was drawn
// for do. The desktop style draws the caption above the frame instead, so the frame paints
// itself: a one-pixel line at half the caption's height, broken by the caption near its left
// end. The radio buttons are the dialog's own children, lying over the frame.
#pragma once

#include <QGroupBox>
#include <QRect>

class GroupFrame final : public QGroupBox {
  Q_OBJECT

 public:
  GroupFrame(const QString& caption, QWidget* parent);

  // Where the caption is drawn, with its padding, in the frame's own coordinates.
  QRect CaptionRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
