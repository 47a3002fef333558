// SPDX-License-Identifier: MIT
// The look of the four dialogs as the desktop renders them: no text is cut off, no control lies
// on another or runs onto a group frame, and each dialog fits the available area of its
// screen. CTest runs these cases on a 1920x1080 screen at scale factor 1 and again at 2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <cstring>
#include <functional>

#include "about_dlg.h"
#include "adapter_list.h"
#include "adapter_session.h"
#include "adapter_settings.h"
#include "dialog_fixture.h"
#include "get_user_input.h"
#include "group_frame.h"

namespace tarnwick::test {
namespace {

// The width a text needs in a widget's font.
int TextWidth(const QWidget* widget, const QString& text) {
  return widget->fontMetrics().horizontalAdvance(text);
}

QString Name(const QWidget* widget) {
  QString text;
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
  if (auto* label = qobject_cast<const QLabel*>(widget)) text = label->text().section('\n', 0, 0);
  if (auto* box = qobject_cast<const QGroupBox*>(widget)) text = box->title();
  return QStringLiteral("%1 %2 \"%3\"")
      .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text);
}

// Texts that do not fit the room their control gives them. Edit boxes are checked with
// sample texts as long as their limits, where their rectangles are meant to show them whole.
QStringList ClippedTexts(QWidget* dialog, const std::function<QString(QLineEdit*)>& sample) {
  QStringList problems;
  auto clipped = [&](const QWidget* w, int needed, int room) {
    if (needed > room)
      problems << QStringLiteral("%1 needs %2 px, has %3").arg(Name(w)).arg(needed).arg(room);
  };
  for (QWidget* w : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!w->isVisibleTo(dialog)) continue;
    const int lineHeight = w->fontMetrics().height();
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->text().isEmpty()) continue;
      // A one-line label shows the first line of its text.
      clipped(label, TextWidth(label, label->text().section('\n', 0, 0)),
              label->contentsRect().width());
      clipped(label, lineHeight, label->contentsRect().height());
    } else if (qobject_cast<QRadioButton*>(w) != nullptr ||
               qobject_cast<QCheckBox*>(w) != nullptr) {
      clipped(w, w->sizeHint().width(), w->width());
      clipped(w, lineHeight, w->height());
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const QRect contents =
          button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      clipped(button, TextWidth(button, button->text()), contents.width());
      clipped(button, lineHeight, contents.height());
    } else if (auto* frame = qobject_cast<GroupFrame*>(w)) {
      // The caption lies on the top line, inside the left and right borders.
      const QRect caption = frame->CaptionRect();
      clipped(frame, TextWidth(frame, frame->title()), caption.width());
      clipped(frame, caption.right() + 1, frame->width() - 1);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      QStyleOptionComboBox option;
      option.initFrom(combo);
      option.editable = combo->isEditable();
      const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, combo);
      int widest = 0;
      for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, TextWidth(combo, combo->itemText(i)));
      // The line edit inside keeps a margin of 2 pixels on each side.
      clipped(combo, widest, field.width() - 4);
      clipped(combo, lineHeight, field.height());
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      QStyleOptionFrame option;
      option.initFrom(edit);
      option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
      const QRect contents =
          edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
      const QString text = sample(edit);
      if (!text.isEmpty()) clipped(edit, TextWidth(edit, text), contents.width() - 4);
      clipped(edit, lineHeight, contents.height());
    }
  }
  return problems;
}

// Controls that lie on each other. A group frame holds the radio buttons inside it; they must
// end before its right edge, and nothing else may touch it.
QStringList Overlaps(QWidget* dialog) {
  QStringList problems;
  QList<QWidget*> controls;
  for (QWidget* w : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (w->isVisibleTo(dialog)) controls << w;
  }
  for (QWidget* w : controls) {
    if (!dialog->rect().contains(w->geometry())) problems << Name(w) + " runs off the dialog";
  }
  for (qsizetype i = 0; i < controls.size(); ++i) {
    for (qsizetype j = i + 1; j < controls.size(); ++j) {
      QWidget* a = controls[i];
      QWidget* b = controls[j];
      if (!a->geometry().intersects(b->geometry())) continue;
      auto* frame = qobject_cast<QGroupBox*>(a);
      QWidget* inner = b;
      if (frame == nullptr) {
        frame = qobject_cast<QGroupBox*>(b);
        inner = a;
      }
      if (frame != nullptr && qobject_cast<QRadioButton*>(inner) != nullptr) {
        // Inside the frame's border, below its caption line.
        const QRect room =
            frame->geometry().adjusted(1, frame->fontMetrics().height() / 2 + 1, -1, -1);
        if (room.contains(inner->geometry())) continue;
      }
      problems << Name(a) + " overlaps " + Name(b);
    }
  }
  return problems;
}

// The dialog's window, with the frame a window manager adds, fits the screen's available area.
void ExpectFitsScreen(QWidget* dialog) {
  const QRect available = dialog->screen()->availableGeometry();
  EXPECT_LE(dialog->width(), available.width()) << Name(dialog).toStdString();
  EXPECT_LE(dialog->height(), available.height()) << Name(dialog).toStdString();
}

QString SampleForBox(QLineEdit* edit) {
  switch (edit->objectName().toInt()) {
    case IDC_PIN: return QStringLiteral("88888888");
    case IDC_LOCAL_ADDRESS:
    case IDC_REMOTE_ADDRESS: return QStringLiteral("00126F00AB34");
    default: return QString();  // the name box scrolls
  }
}

void CheckLayout(QWidget* dialog, const std::function<QString(QLineEdit*)>& sample) {
  SCOPED_TRACE(Name(dialog).toStdString());
  EXPECT_EQ(ClippedTexts(dialog, sample), QStringList());
  EXPECT_EQ(Overlaps(dialog), QStringList());
  ExpectFitsScreen(dialog);
}

QString NoSample(QLineEdit*) { return QString(); }

TEST(GuiLayout, MainDialogAfterAQuery) {
  DialogFixture f;
  // The texts a query shows: the longest firmware text of the simulator.
  f.Controller().ShowReading({ROW_I, true, 0, "BT-RS232 ver SPP_03[New]"});
  CheckLayout(f.dialog.get(), SampleForBox);
  // Whatever the font, the picture keeps its aspect ratio.
  QLabel* picture = nullptr;
  for (QLabel* label : f.dialog->findChildren<QLabel*>()) {
    if (!label->pixmap().isNull()) picture = label;
  }
  ASSERT_NE(picture, nullptr);
  const QSize shown = picture->pixmap().deviceIndependentSize().toSize();
  const QSize original = QPixmap(":/tarnwick/137.png").size();
  EXPECT_NEAR(double(shown.width()) / shown.height(), double(original.width()) / original.height(),
              0.05);
}

TEST(GuiLayout, AboutBoxAndPromptDialogs) {
  DialogFixture f;
  CAboutDlg about(f.dialog.get());
  CheckLayout(&about, NoSample);
  GetUserInput input(f.dialog.get());
  input.m_prompt = QStringLiteral("Enter Adapter Name:");
  input.InitDialog();
  CheckLayout(&input, NoSample);
  AdapterList list(f.Session(), f.dialog.get());
  list.m_listCode = ROW_L;
  list.m_prompt = QStringLiteral("Select Adapter Baudrate:");
  list.InitDialog();
  CheckLayout(&list, NoSample);
}

TEST(GuiLayout, PromptDialogsInTheDesktopFontAndTheMainDialogInProportion) {
  DialogFixture f;
  CAboutDlg about(f.dialog.get());
  EXPECT_EQ(about.font().family(), QApplication::font().family());
  EXPECT_EQ(f.dialog->font().family(), QApplication::font().family());
  // One and a half times the desktop's font where the screen has room for it, else smaller.
  const double proportional = QApplication::font().pointSizeF() * 1.5;
  if (f.dialog->screen()->availableGeometry().height() >= 1000) {
    EXPECT_DOUBLE_EQ(f.dialog->font().pointSizeF(), proportional);
  } else {
    EXPECT_LT(f.dialog->font().pointSizeF(), proportional);
  }
}

}  // namespace
}  // namespace tarnwick::test
