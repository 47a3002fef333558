// SPDX-License-Identifier: MIT
#include "dialog_layout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <algorithm>

#include "group_frame.h"

namespace {

// What a window manager adds around a dialog (caption bar and borders), in pixels; the dialog
// must fit the screen's available area with it.
constexpr int kFrameAllowanceX = 16;
constexpr int kFrameAllowanceY = 48;
// The smallest font the fitting goes down to; below it texts are no longer legible.
constexpr double kSmallestPoints = 6.0;
constexpr int kSmallestPixels = 8;
// A line edit keeps this many pixels between its frame's inside and its text, on each side.
constexpr int kLineEditTextMargin = 2;

// font one step smaller; false when it is as small as it may get.
bool MakeSmaller(QFont* font) {
  if (font->pointSizeF() > 0) {
    if (font->pointSizeF() - 0.5 < kSmallestPoints) return false;
    font->setPointSizeF(font->pointSizeF() - 0.5);
    return true;
  }
  if (font->pixelSize() - 1 < kSmallestPixels) return false;
  font->setPixelSize(font->pixelSize() - 1);
  return true;
}

QSize RoomOnScreen(QWidget* dialog) {
  QScreen* screen = dialog->screen();
  if (screen == nullptr) return QSize();
  return screen->availableGeometry().size() - QSize(kFrameAllowanceX, kFrameAllowanceY);
}

// The height of a text control's line: its text, or its indicator where that is higher.
int LineHeight(QWidget* control) {
  int height = control->fontMetrics().height();
  QStyle* style = control->style();
  if (qobject_cast<QRadioButton*>(control) != nullptr) {
    height =
        std::max(height, style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, control));
  } else if (qobject_cast<QCheckBox*>(control) != nullptr) {
    height = std::max(height, style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, control));
  }
  return height;
}

// The pixels a push button needs around its text: its width less that of its contents.
int ButtonChrome(QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  return button->width() -
         button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

int LineEditChrome(QLineEdit* edit) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
  return edit->width() - contents.width() + 2 * kLineEditTextMargin;
}

int ComboChrome(QComboBox* combo) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, combo);
  return combo->width() - field.width() + 2 * kLineEditTextMargin;
}

}  // namespace

QFont DialogFont(double points) {
  QFont font = QApplication::font();
  const double scale = points / 8.0;
  if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * scale);
  } else {
    font.setPixelSize(qRound(font.pixelSize() * scale));
  }
  return font;
}

DialogLayout::DialogLayout(QWidget* dialog, QSize sizeUnits, const QFont& font)
    : dialog_(dialog), sizeUnits_(sizeUnits) {
  QFont chosen = font;
  const QSize room = RoomOnScreen(dialog);
  if (room.isValid()) {
    roomWidth_ = room.width();
    for (;;) {
      const QSize size = DialogUnits::ForFont(chosen).Size(sizeUnits.width(), sizeUnits.height());
      if (size.width() <= room.width() && size.height() <= room.height()) break;
      if (!MakeSmaller(&chosen)) break;
    }
  }
  dialog->setFont(chosen);
  units_ = DialogUnits::ForFont(chosen);
}

void DialogLayout::AddFixed(QWidget* control, QRect units, QWidget* after) {
  items_.push_back({control, units, Fit::kFixed, nullptr, after, {}, {}});
}

void DialogLayout::AddEdit(QLineEdit* control, QRect units, const QString& sample) {
  items_.push_back({control, units, Fit::kFixed, nullptr, nullptr, sample, {}});
}

void DialogLayout::AddText(QWidget* control, QRect units, QWidget* frame) {
  items_.push_back({control, units, Fit::kText, frame, nullptr, {}, {}});
}

void DialogLayout::AddDropDown(QWidget* control, QRect units) {
  items_.push_back({control, units, Fit::kDropDown, nullptr, nullptr, {}, {}});
}

void DialogLayout::AddPicture(QLabel* control, QRect units, const QPixmap& picture) {
  items_.push_back({control, units, Fit::kPicture, nullptr, nullptr, {}, picture});
}

void DialogLayout::Apply() {
  // The widest base the screen allows.
  const double widest = roomWidth_ > 0 ? 4.0 * roomWidth_ / std::max(1, sizeUnits_.width()) : 0;
  for (;;) {
    // The room a control needs around its text hardly depends on its width, so a second
    // round settles it.
    double needed = units_.baseX;
    for (int round = 0; round < 3; ++round) {
      for (const Item& item : items_) Place(item);
      needed = units_.baseX;
      for (const Item& item : items_) {
        const int room = RoomUnits(item);
        if (room > 0) needed = std::max(needed, 4.0 * NeededPixels(item) / room);
      }
      if (widest > 0 && needed > widest) break;
      if (needed <= units_.baseX) break;
      units_.baseX = needed;
    }
    // The texts do not fit the screen's width at this size: a smaller font, if there is one.
    QFont font = dialog_->font();
    if (widest <= 0 || needed <= widest || !MakeSmaller(&font)) break;
    dialog_->setFont(font);
    units_ = DialogUnits::ForFont(font);
  }
  for (const Item& item : items_) Place(item);
  dialog_->setFixedSize(units_.Size(sizeUnits_.width(), sizeUnits_.height()));
}

int DialogLayout::NeededPixels(const Item& item) const {
  QWidget* control = item.control;
  if (control == nullptr) return 0;
  const QFontMetrics metrics = control->fontMetrics();
  switch (item.fit) {
    case Fit::kText: return control->sizeHint().width();
    case Fit::kDropDown:
      if (auto* combo = qobject_cast<QComboBox*>(control)) {
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i) {
          widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
        }
        return widest + ComboChrome(combo);
      }
      return 0;
    case Fit::kFixed:
      if (auto* button = qobject_cast<QPushButton*>(control)) {
        return metrics.horizontalAdvance(button->text()) + ButtonChrome(button);
      }
      if (auto* frame = qobject_cast<GroupFrame*>(control)) {
        return frame->CaptionRect().right() + 1 + 2;  // and the frame's border, with a pixel
      }
      if (auto* edit = qobject_cast<QLineEdit*>(control);
          edit != nullptr && !item.sample.isEmpty()) {
        return metrics.horizontalAdvance(item.sample) + LineEditChrome(edit);
      }
      return 0;
    case Fit::kPicture: return 0;
  }
  return 0;
}

int DialogLayout::RoomUnits(const Item& item) const {
  if (item.fit != Fit::kText || item.frame == nullptr) return item.units.width();
  // The inside of the frame right of the control, less a unit of margin.
  for (const Item& frame : items_) {
    if (frame.control == item.frame) return frame.units.right() - item.units.x();
  }
  return item.units.width();
}

void DialogLayout::Place(const Item& item) const {
  QWidget* control = item.control;
  if (control == nullptr) return;
  QRect rect = units_.Rect(item.units);
  if (item.after != nullptr) {
    rect.moveLeft(std::max(rect.x(), item.after->geometry().right() + 1 + units_.X(1)));
  }
  switch (item.fit) {
    case Fit::kFixed: control->setGeometry(rect); return;
    case Fit::kText: {
      const int height = std::min(rect.height(), LineHeight(control));
      control->setGeometry(rect.x(), rect.y() + (rect.height() - height) / 2,
                           control->sizeHint().width(), height);
      if (QWidget* frame = item.frame) {
        // Where the screen allowed no wider units, the frame grows around the text instead;
        // its border stays a unit clear of it.
        QRect grown = frame->geometry();
        grown.setRight(std::max(grown.right(), control->geometry().right() + units_.X(1)));
        grown.setBottom(std::max(grown.bottom(), control->geometry().bottom() + units_.Y(1)));
        frame->setGeometry(grown);
      }
      return;
    }
    case Fit::kDropDown:
      control->setGeometry(rect.x(), rect.y(), rect.width(), control->sizeHint().height());
      return;
    case Fit::kPicture: {
      auto* label = static_cast<QLabel*>(control);
      const qreal ratio = label->devicePixelRatioF();
      QPixmap scaled =
          item.picture.scaled(rect.size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      scaled.setDevicePixelRatio(ratio);
      label->setScaledContents(false);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      label->setPixmap(scaled);
      label->setGeometry(rect);
      return;
    }
  }
}
