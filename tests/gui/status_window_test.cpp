// SPDX-License-Identifier: MIT
// The status window: lines, raw text and the spinner that turns in place.
#include "status_window.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "trace.h"

namespace tarnwick::test {
namespace {

// Raw text ending in CR rewrites its own line, so the spinner frames "\", "|", "/" leave only "/".
// A lone CR removes the spinner line entirely. "\r\n" followed by "\n" yields a single break,
// giving "AT\nOK".
TEST(GuiStatusWindow, TraceLinesAndRawText) {
  struct Step {
    const char* text;
    int level;  // TraceOut level: 0 a line, -1 raw
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* shown;  // the window's text, "\n" between lines
  };
  const Case cases[] = {
      {"lines", {{"one", 0}, {"two", 0}}, "one\ntwo\n"},
      {"spinner turns on its own line",
       {{"Connecting to device", 0}, {"\\\r", -1}, {"|\r", -1}, {"/\r", -1}},
       "Connecting to device\n/"},
      {"spinner line ended by a lone CR, then the next line",
       {{"Connecting to device", 0}, {"\\\r", -1}, {"-\r", -1}, {"\r", -1}, {"Connected", 0}},
       "Connecting to device\nConnected\n"},
      {"raw text appends unchanged",
       {{"A", -1}, {"T", -1}, {"\r\n", -1}, {"\n", -1}, {"OK", -1}},
       "AT\nOK"},
      {"empty raw text", {{"line", 0}, {"", -1}}, "line\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh fixture for each case, so every case starts from an empty window.
    DialogFixture f;
    for (const Step& step : c.steps) TraceLine(f.Session(), step.text, 0, step.level);
    EXPECT_EQ(f.Status(), c.shown);
  }
}

// EndRawLine drops a pending spinner line, ends unfinished raw text with a newline and leaves
// finished lines alone. In every case the next line then starts a line of its own.
TEST(GuiStatusWindow, EndRawLineLeavesTheNextLineItsOwnLine) {
  struct Raw {
    const char* text;
    bool raw;
  };
  struct Case {
    const char* what;
    std::vector<Raw> texts;
    const char* shown;  // after EndRawLine
  };
  const Case cases[] = {
      {"a spinner an abort left",
       {{"Connecting to device", false}, {"|\r", true}},
       "Connecting to device\n"},
      {"raw text without its line end", {{"Sending: A", false}, {"AT", true}}, "Sending: A\nAT\n"},
      {"a finished line", {{"Connected", false}}, "Connected\n"},
      {"a spinner already ended", {{"one", false}, {"-\r", true}, {"\r", true}}, "one\n"},
      {"nothing", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StatusWindow window;
    for (const Raw& text : c.texts) window.AppendStatus(text.text, text.raw);
    window.EndRawLine();
    EXPECT_EQ(window.toPlainText(), c.shown);
    window.AppendStatus("next", false);
    // The second form covers the "nothing" case, where "next" is the window's only text.
    EXPECT_TRUE(window.toPlainText().endsWith("\nnext\n") || window.toPlainText() == "next\n");
  }
}

// With the cap at 100, lines "0" to "104" are appended but only "6" to "104" are kept. That is 99
// lines plus the empty block after the last newline, so blockCount equals the cap.
TEST(GuiStatusWindow, OldestLinesGoBeyondTheCap) {
  StatusWindow window;
  for (int i = 0; i < kStatusLineCap + 5; ++i) window.AppendStatus(QString::number(i), false);
  const QString text = window.toPlainText();
  EXPECT_TRUE(text.startsWith(QString::number(6) + "\n")) << text.left(20).toStdString();
  EXPECT_TRUE(text.endsWith(QString::number(kStatusLineCap + 4) + "\n"));
  EXPECT_EQ(window.blockCount(), kStatusLineCap);
}

}  // namespace
}  // namespace tarnwick::test
