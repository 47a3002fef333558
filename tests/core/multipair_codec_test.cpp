// SPDX-License-Identifier: MIT
// The text of MultiPair.ini: raw byte tables through the parser, and compose -> parse.
#include "multipair_codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tarnwick::test {
namespace {

// The labels as the settings table has them (rows L, M and K), in their order.
const MultiPairLabels kLabels{
    {"19200", "9600", "38400", "57600", "115200", "4800", "1200", "2400", "230400"},
    {"NONE", "ODD", "EVEN"},
    {"One", "Two"}};

// Builds one record as its five CR LF lines (name, address, baud, parity, stop bits); the defaults
// give 19200 NONE One, the first label of each row in kLabels.
std::string Record(const std::string& name, const std::string& address,
                   const std::string& baud = "19200", const std::string& parity = "NONE",
                   const std::string& stop = "One") {
  return name + "\r\n" + address + "\r\n" + baud + "\r\n" + parity + "\r\n" + stop + "\r\n";
}

// A 12-digit address whose last digits are n.
std::string Address(int n) {
  // Twelve digits plus the terminating NUL; "00126F" is followed by n as six upper-case hex
  // digits, so n = 50 gives "00126F000032", the overflow address checked further down.
  char digits[13];
  std::snprintf(digits, sizeof digits, "00126F%06X", static_cast<unsigned>(n));
  return digits;
}

// n records named S0 to S(n-1), each with its own address, so every record is valid and any two
// can be told apart.
std::string Records(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += Record("S" + std::to_string(i), Address(i));
  return text;
}

// kRec1 holds baud index 4 (115200) with NONE One; kRec2 holds 9600 EVEN Two, so the two records
// differ in every label row.
const std::string kRec1 = Record("Slave01", "00126F00AB34", "115200", "NONE", "One");
const std::string kRec2 = Record("Slave02", "00126F00AB35", "9600", "EVEN", "Two");

// Each case feeds ParseMultiPairText raw bytes and checks how the parse ended and how many records
// were taken; a cut-short record names the first field that is missing, e.g. a record ending after
// its parity reports kStopBits, and the NUL case passes its length (39) so the embedded NUL stays
// in the string.
TEST(MultiPairCodec, ParsesRawBytes) {
  using End = MultiPairParseEnd;
  using Field = MultiPairField;
  struct Case {
    const char* title;
    std::string bytes;
    bool readFailed;
    End end;
    int count;
    // Only meaningful when the parse ends kInvalidLine or kTruncated; the other cases carry kName
    // as filler.
    Field field;  // for kInvalidLine
  };
  const Case cases[] = {
      {"empty", "", false, End::kComplete, 0, Field::kName},
      {"two records", kRec1 + kRec2, false, End::kComplete, 2, Field::kName},
      {"LF only", "S\n00126F00AB34\n115200\nNONE\nOne\n", false, End::kComplete, 1, Field::kName},
      {"last line without line end", kRec1 + "S\r\n00126F00AB34\r\n9600\r\nEVEN\r\nTwo", false,
       End::kComplete, 2, Field::kName},
      {"labels in any case", "S\r\n00126F00AB34\r\n115200\r\neven\r\nTWO\r\n", false,
       End::kComplete, 1, Field::kName},
      {"truncated last record", kRec1 + "S\r\n00126F00AB34\r\n9600\r\nEVEN\r\n", false,
       End::kTruncated, 1, Field::kStopBits},
      {"record ends after its name", kRec1 + "S\r\n", false, End::kTruncated, 1, Field::kAddress},
      {"fifty records", Records(50), false, End::kComplete, 50, Field::kName},
      {"a fifty-first record", Records(52), false, End::kLimit, 50, Field::kName},
      {"fifty records and part of another", Records(50) + "S\r\n00126F00AB34\r\n", false,
       End::kTruncated, 50, Field::kBaud},
      {"16-character name", "ABCDEFGHIJKLMNOP\r\n00126F00AB34\r\n230400\r\nodd\r\none\r\n", false,
       End::kComplete, 1, Field::kName},
      {"17-character name", kRec1 + "ABCDEFGHIJKLMNOPQ\r\n" + kRec2, false, End::kInvalidLine, 1,
       Field::kName},
      {"16-character address", "S\r\n00126F00AB341234\r\n115200\r\nNONE\r\nOne\r\n", false,
       End::kInvalidLine, 0, Field::kAddress},
      {"CR inside a full-length name counts", "ABCDEFGHIJKLMNOP\r\r\n00126F00AB34\r\n", false,
       End::kInvalidLine, 0, Field::kName},
      {"NUL inside a name", std::string("Sla\0ve\r\n00126F00AB34\r\n9600\r\nNONE\r\nOne\r\n", 39),
       false, End::kInvalidLine, 0, Field::kName},
      {"unknown baud", "S\r\n00126F00AB34\r\n115201\r\nNONE\r\nOne\r\n", false, End::kInvalidLine,
       0, Field::kBaud},
      {"parity with a trailing blank",
       kRec1 + "S\r\n00126F00AB34\r\n9600\r\nEVEN \r\nTwo\r\n" + kRec1, false, End::kInvalidLine, 1,
       Field::kParity},
      {"unknown stop bits", "S\r\n00126F00AB34\r\n115200\r\nNONE\r\nThree\r\n", false,
       End::kInvalidLine, 0, Field::kStopBits},
      {"over-long label line", "S\r\n00126F00AB34\r\n11520000000000000000\r\nNONE\r\nOne\r\n",
       false, End::kInvalidLine, 0, Field::kBaud},
      {"read failed after a record", kRec1 + "S\r\nA", true, End::kReadError, 1, Field::kName},
      {"read failed at a record's end", kRec1, true, End::kReadError, 1, Field::kName},
      // Nothing past the fifty-first record is looked at, however much follows.
      {"megabytes after the limit", Records(51) + std::string(1 << 20, 'x'), true, End::kLimit, 50,
       Field::kName},
  };
  // Every case starts from a fresh list, so nothing from an earlier case can leak into the count.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    MultiPairList list{};
    list.count = 7;  // whatever the list held before is replaced
    // The last argument says the read of the bytes failed; with it the end is kReadError unless
    // the fifty-record limit is reached first, as the megabytes case shows.
    const MultiPairParse parse = ParseMultiPairText(c.bytes, kLabels, &list, c.readFailed);
    EXPECT_EQ(parse.end, c.end);
    EXPECT_EQ(list.count, c.count);
    // Only these two ends report a field, so the check is skipped for every other end.
    if (c.end == End::kInvalidLine || c.end == End::kTruncated) {
      EXPECT_EQ(parse.invalidField, c.field);
    }
  }
}

// Records a hostile or careless hand may put into the file: each is an invalid record, so that
// nothing of it reaches an adapter or the operator's terminal.
TEST(MultiPairCodec, RefusesHostileRecords) {
  // A hostile name or address, with the other three fields left at their default labels.
  struct Case {
    const char* title;
    std::string name;
    std::string address;
    MultiPairField field;
  };
  // Address faults cover a wrong length, a blank, a non-hex letter and an embedded CR that would
  // start a new command; name faults cover the control characters ESC, TAB, CR, DEL and BS.
  const Case cases[] = {
      {"CR and a command in the address", "Slave", "1\rATZ0", MultiPairField::kAddress},
      {"short address", "Slave", "00126F00AB3", MultiPairField::kAddress},
      {"13-digit address", "Slave", "00126F00AB345", MultiPairField::kAddress},
      {"empty address", "Slave", "", MultiPairField::kAddress},
      {"blank in the address", "Slave", "00126F 0AB34", MultiPairField::kAddress},
      {"letter beyond F", "Slave", "00126G00AB34", MultiPairField::kAddress},
      {"escape sequence in the name", "\x1b]0;owned\x07", "00126F00AB34", MultiPairField::kName},
      {"tab in the name", "Sla\tve", "00126F00AB34", MultiPairField::kName},
      {"CR in the name", "ab\rATZ0", "00126F00AB34", MultiPairField::kName},
      {"DEL in the name", "Slave\x7f", "00126F00AB34", MultiPairField::kName},
      {"backspace in the name", "Slave\b", "00126F00AB34", MultiPairField::kName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    MultiPairList list{};
    // The bad record sits between two good ones: kRec1 is taken, the parse stops at the bad
    // record, and kRec2 is never reached.
    const MultiPairParse parse =
        ParseMultiPairText(kRec1 + Record(c.name, c.address) + kRec2, kLabels, &list);
    EXPECT_EQ(parse.end, MultiPairParseEnd::kInvalidLine);
    EXPECT_EQ(parse.invalidField, c.field);
    EXPECT_EQ(list.count, 1);  // the records before it stay
  }
  // Lower-case digits and non-ASCII letters in a name are no control characters.
  MultiPairList list{};
  // The name carries the UTF-8 bytes of a non-ASCII letter and a tilde, and the address is
  // lower-case hex; both pass.
  EXPECT_EQ(ParseMultiPairText(Record("Sl\xc3\xa4ve~", "00126f00ab34"), kLabels, &list).end,
            MultiPairParseEnd::kComplete);
  EXPECT_EQ(list.count, 1);
}

// Labels are stored as indices into their kLabels row, matched without regard to case: 9600
// becomes 1, even becomes 2 and TWO becomes 1. Name and address are kept exactly as written, lower
// case included.
TEST(MultiPairCodec, KeepsTheFieldsAndTheRecordBeyondTheLimit) {
  MultiPairList list{};
  ParseMultiPairText("ABCDEFGHIJKLMNOP\n00126f00ab35\n9600\neven\nTWO\n", kLabels, &list);
  ASSERT_EQ(list.count, 1);
  EXPECT_STREQ(list.entries[0].name, "ABCDEFGHIJKLMNOP");
  EXPECT_STREQ(list.entries[0].address, "00126f00ab35");
  EXPECT_EQ(list.entries[0].baud, 1);
  EXPECT_EQ(list.entries[0].parity, 2);
  EXPECT_EQ(list.entries[0].stopBits, 1);

  // The same list is parsed into again and its contents are replaced. The fifty-first record, S50
  // with Address(50), is kept in parse.overflow rather than in the list, and S51 is never read.
  const MultiPairParse parse = ParseMultiPairText(Records(52), kLabels, &list);
  ASSERT_EQ(parse.end, MultiPairParseEnd::kLimit);
  EXPECT_STREQ(list.entries[49].name, "S49");
  EXPECT_STREQ(parse.overflow.name, "S50");
  EXPECT_STREQ(parse.overflow.address, "00126F000032");
}

// The list is value-initialised, so any field not set stays 0. Entry 0 is 115200 NONE One, and
// entry 1 is baud index 8 (230400), parity 1 (ODD) and stop bits 1 (Two).
MultiPairList TwoEntries() {
  MultiPairList list{};
  std::snprintf(list.entries[0].name, sizeof list.entries[0].name, "%s", "Slave01");
  std::snprintf(list.entries[0].address, sizeof list.entries[0].address, "%s", "00126F00AB34");
  list.entries[0].baud = 4;
  std::snprintf(list.entries[1].name, sizeof list.entries[1].name, "%s", "ABCDEFGHIJKLMNOP");
  std::snprintf(list.entries[1].address, sizeof list.entries[1].address, "%s", "00126f00ab35");
  list.entries[1].baud = 8;
  list.entries[1].parity = 1;
  list.entries[1].stopBits = 1;
  list.count = 2;
  return list;
}

// Composing turns each index back into its kLabels text and ends every line with CR LF. Names and
// addresses are written as stored, without changing their case, and parsing the text back yields
// every field unchanged.
TEST(MultiPairCodec, ComposesExactBytesThatParseBack) {
  const MultiPairList list = TwoEntries();
  std::string text;
  ASSERT_TRUE(ComposeMultiPairText(list, kLabels, &text));
  EXPECT_EQ(text,
            "Slave01\r\n00126F00AB34\r\n115200\r\nNONE\r\nOne\r\n"
            "ABCDEFGHIJKLMNOP\r\n00126f00ab35\r\n230400\r\nODD\r\nTwo\r\n");
  MultiPairList back{};
  EXPECT_EQ(ParseMultiPairText(text, kLabels, &back).end, MultiPairParseEnd::kComplete);
  ASSERT_EQ(back.count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_STREQ(back.entries[i].name, list.entries[i].name);
    EXPECT_STREQ(back.entries[i].address, list.entries[i].address);
    EXPECT_EQ(back.entries[i].baud, list.entries[i].baud);
    EXPECT_EQ(back.entries[i].parity, list.entries[i].parity);
    EXPECT_EQ(back.entries[i].stopBits, list.entries[i].stopBits);
  }
}

// Each spoil breaks one rule on a fresh copy of TwoEntries. Compose must then refuse and leave the
// output string untouched, writing no partial text.
TEST(MultiPairCodec, RefusesWhatCannotBeARecord) {
  struct Bad {
    const char* what;
    void (*spoil)(MultiPairList*);
  } const bads[] = {
      {"count above 50", [](MultiPairList* l) { l->count = 51; }},
      {"negative count", [](MultiPairList* l) { l->count = -1; }},
      {"baud index out of range", [](MultiPairList* l) { l->entries[0].baud = 9; }},
      {"negative parity", [](MultiPairList* l) { l->entries[1].parity = -1; }},
      {"stop bits out of range", [](MultiPairList* l) { l->entries[0].stopBits = 2; }},
      {"line break in a name", [](MultiPairList* l) { l->entries[0].name[2] = '\n'; }},
      {"CR in an address", [](MultiPairList* l) { l->entries[1].address[0] = '\r'; }},
      {"escape in a name", [](MultiPairList* l) { l->entries[0].name[0] = '\x1b'; }},
      {"DEL in a name", [](MultiPairList* l) { l->entries[1].name[15] = '\x7f'; }},
      {"unterminated name",
       [](MultiPairList* l) {
         // Fills the whole name array, so no NUL terminator is left anywhere in it.
         for (char& c : l->entries[1].name) c = 'N';
       }},
  };
  for (const Bad& bad : bads) {
    MultiPairList list = TwoEntries();
    bad.spoil(&list);
    std::string text = "unchanged";
    EXPECT_FALSE(ComposeMultiPairText(list, kLabels, &text)) << bad.what;
    EXPECT_EQ(text, "unchanged") << bad.what;
  }
}

}  // namespace
}  // namespace tarnwick::test
