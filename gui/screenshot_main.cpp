// SPDX-License-Identifier: MIT
// TarnwickScreenshot: pictures the main dialog after a Get Adapter Info, or the preview of
// Program from File for a settings file.
//
//   TarnwickScreenshot OUTPUT.png [COMn]
//   TarnwickScreenshot --program-from-file SETTINGS.json OUTPUT.png
//
// The first form opens the main dialog, runs Get Adapter Info on COMn (COM1 by default),
// answers the result box, and saves a picture of the dialog. Exits 0 when the query reported
// "Device query successful", 1 otherwise, 2 for bad arguments or a picture it cannot save.
// Run it against a simulated adapter: TarnwickSim COM1 -- TarnwickScreenshot shot.png
//
// The second form opens the main dialog, chooses Program from File, picks SETTINGS.json in the
// file dialog, saves a picture of the preview and cancels it: no port is opened. Exits 0 when
// the preview was pictured, 1 when the file was refused (the refusal is printed), 2 for bad
// arguments or a picture it cannot save.
#include <QComboBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "modal_box_answerer.h"
#include "program_from_file_dialog.h"
#include "tarnwick_app.h"
#include "tarnwick_dlg.h"

namespace {

constexpr char kUsage[] =
    "usage: TarnwickScreenshot OUTPUT.png [COMn]\n"
    "       TarnwickScreenshot --program-from-file SETTINGS.json OUTPUT.png\n";

}  // namespace

int main(int argc, char** argv) {
  const bool preview = argc >= 2 && std::strcmp(argv[1], "--program-from-file") == 0;
  if (preview ? argc != 4 : (argc < 2 || argc > 3)) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  int com = 1;
  if (!preview && argc == 3) {
    if (std::strncmp(argv[2], "COM", 3) != 0 || (com = std::atoi(argv[2] + 3)) < 1 ||
        com > kComPortCount) {
      std::fprintf(stderr, "TarnwickScreenshot: not a COM port: %s\n", argv[2]);
      return 2;
    }
  }
  const char* outputArgument = preview ? argv[3] : argv[1];
  const QString output = QString::fromLocal8Bit(outputArgument);

  CTarnwickApp app(argc, argv);
  app.setApplicationName(QStringLiteral("Tarnwick"));
  const QString settingsFile =
      preview ? QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath() : QString();
  CTarnwickDlg dialog;
  dialog.show();

  // Answers the result box of the query (and any other box) with OK, remembering its text; the
  // file dialog with the settings file; the preview with a picture of it, then Cancel.
  QString result;
  bool pictured = false;
  bool saveFailed = false;
  tarnwick::ModalBoxAnswerer answers(50);
  answers.Otherwise([&](QWidget* modal) {
    if (tarnwick::PickFile(modal, settingsFile)) return;
    if (auto* shown = qobject_cast<ProgramFromFileDialog*>(modal)) {
      pictured = true;
      saveFailed = !shown->grab().save(output, "PNG");
      shown->reject();
      return;
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr || box->button(QMessageBox::Ok) == nullptr) {
      tarnwick::PressEscape(modal);
      return;
    }
    result = box->text();
    box->button(QMessageBox::Ok)->click();
  });

  int status = 1;
  QTimer::singleShot(0, [&] {
    if (preview) {
      dialog.OnSysCommand(IDM_PROGRAM_FROM_FILE);
      if (saveFailed) {
        std::fprintf(stderr, "TarnwickScreenshot: cannot save %s\n", outputArgument);
        status = 2;
      } else if (pictured) {
        status = 0;
      } else {
        std::printf("%s\n", result.toLocal8Bit().constData());
      }
    } else {
      dialog.findChild<QComboBox*>(QString::number(IDC_COM_PORT))->setCurrentIndex(com - 1);
      dialog.findChild<QPushButton*>(QString::number(IDC_GET_INFO))->click();
      if (!dialog.grab().save(output, "PNG")) {
        std::fprintf(stderr, "TarnwickScreenshot: cannot save %s\n", outputArgument);
        status = 2;
      } else {
        std::printf("%s\n", result.toLocal8Bit().constData());
        status = result == QStringLiteral("Device query successful") ? 0 : 1;
      }
    }
    dialog.done(0);
    app.quit();
  });
  app.exec();
  return status;
}
