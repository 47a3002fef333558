// SPDX-License-Identifier: MIT
#include "about_dlg.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "dialog_layout.h"
#include "tarnwick_resources.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  // This call comes before kIconResource is loaded into a QIcon below.
  InitTarnwickResources();
  setWindowTitle(QStringLiteral("About Tarnwick"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // The rectangles given to layout below use the same units as this 235 by 55 size.
  DialogLayout layout(this, QSize(235, 55), DialogFont(8));

  // The icon is drawn at 64 by 64 and placed in a 20 by 20 rectangle.
  const QPixmap icon = QIcon(kIconResource).pixmap(QSize(64, 64));
  layout.AddPicture(new QLabel(this), QRect(7, 7, 20, 20), icon);

  // One line high: it shows the first line of the text only (the rectangle, not the text's
  // two lines, gives its size).
  version_ = new QLabel(this);
  version_->setObjectName(QStringLiteral("1046"));
  layout.AddFixed(version_, QRect(40, 10, 131, 8));
  // Plain text keeps the version line from being read as rich-text markup.
  version_->setTextFormat(Qt::PlainText);
  version_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  version_->setText(QString::fromLatin1(kVersionLine) +
                    QStringLiteral("\nBluetooth-RS232 adapter configuration"));

  auto* rights = new QLabel(QStringLiteral("Copyright (C) the Tarnwick developers"), this);
  rights->setTextFormat(Qt::PlainText);
  layout.AddText(rights, QRect(42, 25, 119, 8));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  layout.AddFixed(ok, QRect(178, 7, 50, 16));
  // As the default button, OK is pressed by Enter, and its clicked signal closes the dialog
  // through accept.
  ok->setDefault(true);
  ok->setFocus();
  connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);

  // Apply is called last, once every widget has been added to layout.
  layout.Apply();
}
