// SPDX-License-Identifier: MIT
#include "tarnwick_app.h"

#include <QFileInfo>
#include <QIcon>

#include "tarnwick_dlg.h"
#include "tarnwick_resources.h"
#include "termination_signals.h"

CTarnwickApp::CTarnwickApp(int& argc, char** argv) : QApplication(argc, argv) {
  if (argc > 0 && argv[0] != nullptr) {
    setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName());
  }
  InitTarnwickResources();
  // The desktop matches the window to its menu entry by this name; the installed icon theme
  // supplies the icon, the built-in picture stands in when the program is not installed.
  setDesktopFileName(QStringLiteral("org.tarnwick.Tarnwick"));
  setWindowIcon(QIcon::fromTheme(QStringLiteral("org.tarnwick.Tarnwick"), QIcon(kIconResource)));
}

bool CTarnwickApp::InitInstance() {
  TerminationSignals terminationSignals;
  CTarnwickDlg dialog;
  dialog.setWindowIcon(windowIcon());
  connect(&terminationSignals, &TerminationSignals::Received, &dialog,
          &CTarnwickDlg::OnTerminationSignal);
  dialog.exec();  // the result is not used; nothing is saved on the way out
  return false;
}
