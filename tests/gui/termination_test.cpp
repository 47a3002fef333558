// SPDX-License-Identifier: MIT
// A termination signal ends the dialog program in good order: whatever runs is aborted, the
// port is closed and released, the dialog closes, and the signal is kept for the program to
// die by. The signal is raised in the test process itself; the handler only notes it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>
#include <functional>
#include <memory>

#include "adapter_session.h"
#include "dialog_fixture.h"
#include "seralto.h"
#include "signal_disposition.h"
#include "signal_router.h"
#include "termination_signals.h"

namespace tarnwick::test {
namespace {

TEST(GuiTermination, ASignalEndsTheDialogWhateverItIsDoing) {
  struct Case {
    const char* what;
    int signal;
    // Arranges for the signal to come at the right moment; returns the button to click, or 0.
    std::function<int(DialogFixture&, std::unique_ptr<WhenStatusShows>&, int signal)> arrange;
  };
  const auto idle = [](DialogFixture&, std::unique_ptr<WhenStatusShows>&, int signal) {
    std::raise(signal);
    return 0;
  };
  const Case cases[] = {
      {"idle", SIGTERM, idle},
      {"idle, Ctrl-\\", SIGQUIT, idle},
      {"during a query", SIGTERM,
       [](DialogFixture& f, std::unique_ptr<WhenStatusShows>& when, int signal) {
         when =
             std::make_unique<WhenStatusShows>(f, "Connected at", [signal] { std::raise(signal); });
         return int{IDC_GET_INFO};
       }},
      {"while the reset advice waits for the operator", SIGTERM,
       [](DialogFixture& f, std::unique_ptr<WhenStatusShows>&, int signal) {
         f.answers.Then([signal](QWidget*) { std::raise(signal); });  // and no answer
         return int{IDC_RESET};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogFixture f;
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::Received, f.dialog.get(),
                     &CTarnwickDlg::OnTerminationSignal);
    std::unique_ptr<WhenStatusShows> when;
    const int button = c.arrange(f, when, c.signal);
    if (button != 0) {
      f.Click(button);
    } else {
      QCoreApplication::processEvents();  // the window reads the signal with its events
    }
    EXPECT_EQ(TerminationSignals::Signal(), c.signal);
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_EQ(f.Controller().m_busy(), 0);
    EXPECT_EQ(f.Session().link.abortRequested, 0);
    EXPECT_EQ(f.answers.Unexpected(), 0);  // no result box: nobody is there to read it
    if (button != 0) {
      EXPECT_LT(PortInputCount(f.Controller().m_port()), 0);  // closed and released
      EXPECT_FALSE(f.Status().contains("Escape Mode"));       // the query did not run to its end
    }
  }
}

}  // namespace
}  // namespace tarnwick::test

namespace tarnwick::test {
namespace {

// Each of the three signals ends the idle dialog, and from then on the next one would end the
// program at once (its default action is back).
TEST(GuiTermination, EachTerminationSignalEndsTheDialog) {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    // Started as a background job of a script, the test program has SIGINT ignored.
    const ScopedSignalDisposition standard(signalNumber, SIG_DFL);
    DialogFixture f;
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::Received, f.dialog.get(),
                     &CTarnwickDlg::OnTerminationSignal);
    // Raised while not routed, the signal would end the test program itself.
    ASSERT_TRUE(SignalRouter::Routes(signalNumber));
    std::raise(signalNumber);
    QCoreApplication::processEvents();
    EXPECT_EQ(TerminationSignals::Signal(), signalNumber);
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_FALSE(SignalRouter::Routes(signalNumber));
  }
}

// Started under nohup, the program stays deaf to the hang-up its starter meant it to outlive.
TEST(GuiTermination, AnIgnoredHangUpStaysIgnored) {
  const ScopedSignalDisposition ignored(SIGHUP, SIG_IGN);
  DialogFixture f;
  TerminationSignals terminationSignals;
  std::raise(SIGHUP);
  QCoreApplication::processEvents();
  EXPECT_EQ(TerminationSignals::Signal(), 0);
  EXPECT_TRUE(f.dialog->isVisible());
}

}  // namespace
}  // namespace tarnwick::test
