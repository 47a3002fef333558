// SPDX-License-Identifier: MIT
// dialog_stalls - how long the dialog program's window goes without handling its events.
//
//   dialog_stalls [--max-stall MS] [--max-abort MS] [--abort-after MS] [--settings FILE] STEP...
//
// Runs the main dialog of Tarnwick (the program's own code, on whatever Qt platform the
// environment names) against the adapter on COM1 and clicks its buttons, one STEP after the
// other, as an operator would; prompts are answered OK, the Connect and Disconnect lists with
// their first entry, the result box with OK. STEP is one of:
//   info        Get Adapter Info
//   program     Program Adapter (the name "Bench01")
//   file        Program from File with the settings file of --settings, verified
//   reset       Reset Adapter
//   connect     Connect
//   disconnect  Disconnect (the escape to command mode, then the disconnect command)
//   abort       Get Adapter Info, and a click on Abort --abort-after ms (default 2350) after it
//
// While a step runs, a precise 5 ms timer of the window's event loop notes every gap between
// two of its timeouts: the longest is the longest time the window went without handling its
// events. One line per step on standard output:
//   step=info result="Device query successful" wall_ms=9512 longest_stall_ms=21.3 ticks=1893
// and for abort also abort_ms, the time from the click on Abort being handled to the result
// box. Exit status: 0 when every step showed its success text (abort: "Function Aborted") and
// kept to the limits given; 1 otherwise; 2 for a bad command line.
//
// Run it against simulated adapters, e.g.:
//   TarnwickSim --adapter role=master --adapter name=Slave01 COM1 -- dialog_stalls info abort
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "modal_box_answerer.h"
#include "tarnwick_dlg.h"

namespace {

struct Step {
  const char* name;
  int button;
  const char* success;
};

constexpr Step kSteps[] = {
    {"info", IDC_GET_INFO, "Device query successful"},
    {"program", IDC_PROGRAM, "Device Programmed"},
    {"file", IDM_PROGRAM_FROM_FILE, "Device Programmed"},
    {"reset", IDC_RESET, "Device reset"},
    {"connect", IDC_CONNECT, "Device Connected"},
    {"disconnect", IDC_DISCONNECT, "Device disconnected"},
    {"abort", IDC_GET_INFO, "Function Aborted"},
};

const Step* FindStep(const char* name) {
  for (const Step& step : kSteps) {
    if (std::strcmp(step.name, name) == 0) return &step;
  }
  return nullptr;
}

// Notes the gaps between the timeouts of a precise timer while measuring.
class StallMeter {
 public:
  StallMeter() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start(5);
    clock_.start();
  }
  void Start() {
    measuring_ = true;
    last_ = clock_.nsecsElapsed();
    longest_ = 0;
    ticks_ = 0;
  }
  void Stop() {
    if (!measuring_) return;
    Tick();
    measuring_ = false;
  }
  double LongestMs() const { return static_cast<double>(longest_) / 1e6; }
  long Ticks() const { return ticks_; }
  double NowMs() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }

 private:
  void Tick() {
    if (!measuring_) return;
    const qint64 now = clock_.nsecsElapsed();
    if (now - last_ > longest_) longest_ = now - last_;
    last_ = now;
    ++ticks_;
  }

  QTimer timer_;
  QElapsedTimer clock_;
  bool measuring_ = false;
  qint64 last_ = 0;
  qint64 longest_ = 0;
  long ticks_ = 0;
};

int Usage() {
  std::fprintf(stderr,
               "usage: dialog_stalls [--max-stall MS] [--max-abort MS] [--abort-after MS] "
               "[--settings FILE] STEP...\n"
               "  STEP: info program file reset connect disconnect abort\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double maxStall = 0;
  double maxAbort = 0;
  int abortAfter = 2350;
  QString settingsFile;
  std::vector<const Step*> steps;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--max-stall" || arg == "--max-abort" || arg == "--abort-after") && i + 1 < argc) {
      const double value = std::atof(argv[++i]);
      if (value <= 0) return Usage();
      if (arg == "--max-stall") maxStall = value;
      if (arg == "--max-abort") maxAbort = value;
      if (arg == "--abort-after") abortAfter = static_cast<int>(value);
    } else if (arg == "--settings" && i + 1 < argc) {
      settingsFile = QString::fromLocal8Bit(argv[++i]);
    } else if (const Step* step = FindStep(argv[i])) {
      steps.push_back(step);
    } else {
      return Usage();
    }
  }
  if (steps.empty()) return Usage();
  for (const Step* step : steps) {
    if (step->button == IDM_PROGRAM_FROM_FILE && settingsFile.isEmpty()) return Usage();
  }

  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Tarnwick"));
  CTarnwickDlg dialog;
  dialog.show();
  StallMeter meter;

  // Answers every modal widget of the operations: the result box ends the measurement.
  QString result;
  double resultAtMs = 0;
  tarnwick::ModalBoxAnswerer answers(10);
  answers.Otherwise([&](QWidget* modal) {
    if (tarnwick::PickFile(modal, QFileInfo(settingsFile).absoluteFilePath())) return;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr && tarnwick::ClickChild(modal, "program")) return;  // the file's preview
    if (box == nullptr) {  // the adapter list: its first entry
      if (auto* list = modal->findChild<QComboBox*>(QStringLiteral("1045"))) {
        list->setCurrentIndex(0);
      }
      tarnwick::ClickChild(modal, "1");
      return;
    }
    if (box->button(QMessageBox::Cancel) != nullptr) {  // an instruction: go on
      box->button(QMessageBox::Ok)->click();
      return;
    }
    meter.Stop();
    result = box->text();
    resultAtMs = meter.NowMs();
    box->button(QMessageBox::Ok)->click();
  });

  int status = 0;
  QTimer::singleShot(0, [&] {
    for (const Step* step : steps) {
      if (step->button == IDC_PROGRAM) {
        dialog.findChild<QLineEdit*>(QString::number(IDC_NAME))->setText(QStringLiteral("Bench01"));
      }
      double abortAtMs = -1;
      QTimer abortClick;
      abortClick.setSingleShot(true);
      QObject::connect(&abortClick, &QTimer::timeout, [&] {
        abortAtMs = meter.NowMs();
        dialog.findChild<QPushButton*>(QString::number(IDC_EXIT))->click();
      });
      if (std::strcmp(step->name, "abort") == 0) abortClick.start(abortAfter);

      result.clear();
      const double start = meter.NowMs();
      meter.Start();
      if (step->button == IDM_PROGRAM_FROM_FILE) {
        dialog.OnSysCommand(IDM_PROGRAM_FROM_FILE);
      } else {
        dialog.findChild<QPushButton*>(QString::number(step->button))->click();
      }
      meter.Stop();
      abortClick.stop();

      const double stall = meter.LongestMs();
      std::printf("step=%s result=\"%s\" wall_ms=%.0f longest_stall_ms=%.1f ticks=%ld", step->name,
                  result.toLatin1().constData(), resultAtMs - start, stall, meter.Ticks());
      bool ok = result == QString::fromLatin1(step->success);
      if (maxStall > 0 && stall > maxStall) ok = false;
      if (abortAtMs >= 0) {
        const double abortMs = resultAtMs - abortAtMs;
        std::printf(" abort_ms=%.1f", abortMs);
        if (maxAbort > 0 && abortMs > maxAbort) ok = false;
      } else if (std::strcmp(step->name, "abort") == 0) {
        ok = false;  // the operation ended before the click
      }
      std::printf("%s\n", ok ? "" : " FAILED");
      std::fflush(stdout);
      if (!ok) status = 1;
    }
    dialog.done(0);
    app.quit();
  });
  app.exec();
  return status;
}
