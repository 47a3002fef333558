// SPDX-License-Identifier: MIT
#include "group_frame.h"

#include <QPainter>

GroupFrame::GroupFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

QRect GroupFrame::CaptionRect() const {
  const QFontMetrics metrics = fontMetrics();
  // The padding is a third of the average character width, at least one pixel, and the caption
  // starts one average width from the left edge.
  const int pad = std::max(1, metrics.averageCharWidth() / 3);
  const int left = metrics.averageCharWidth();
  return QRect(left, 0, metrics.horizontalAdvance(title()) + 2 * pad, metrics.height());
}

void GroupFrame::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRect caption = CaptionRect();
  // The frame line sits at half the caption's height, so the caption's middle lies on it.
  const int top = caption.height() / 2;
  painter.setPen(palette().color(QPalette::Mid));
  // The 0.5 offsets put the one-pixel pen on pixel centres, and the minus one keeps the right and
  // bottom lines inside the widget.
  painter.drawRoundedRect(QRectF(0.5, top + 0.5, width() - 1.0, height() - top - 1.0), 2, 2);
  // Filling the caption's room with the window colour erases the frame line beneath it before the
  // text is drawn.
  painter.fillRect(caption, palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
}
