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

std::string Record(const std::string& name, const std::string& address,
                   const std::string& baud = "19200", const std::string& parity = "NONE",
                   const std::string& stop = "One") {
  return name + "\r\n" + address + "\r\n" + baud + "\r\n" + parity + "\r\n" + stop + "\r\n";
}

std::string Records(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += Record("S" + std::to_string(i), "A" + std::to_string(i));
  return text;
}

const std::string kRec1 = Record("Slave01", "00126F00AB34", "115200", "NONE", "One");
const std::string kRec2 = Record("Slave02", "00126F00AB35", "9600", "EVEN", "Two");

TEST(MultiPairCodec, ParsesRawBytes) {
  using End = MultiPairParseEnd;
  using Field = MultiPairField;
  struct Case {
    const char* title;
    std::string bytes;
    bool readFailed;
    End end;
    int count;
    Field field;  // for kInvalidLine
  };
  const Case cases[] = {
      {"empty", "", false, End::kComplete, 0, Field::kName},
      {"two records", kRec1 + kRec2, false, End::kComplete, 2, Field::kName},
      {"LF only", "S\nA\n115200\nNONE\nOne\n", false, End::kComplete, 1, Field::kName},
      {"last line without line end", kRec1 + "S\r\nA\r\n9600\r\nEVEN\r\nTwo", false, End::kComplete,
       2, Field::kName},
      {"labels in any case", "S\r\nA\r\n115200\r\neven\r\nTWO\r\n", false, End::kComplete, 1,
       Field::kName},
      {"truncated last record", kRec1 + "S\r\nA\r\n9600\r\nEVEN\r\n", false, End::kComplete, 1,
       Field::kName},
      {"record ends after its name", kRec1 + "S\r\n", false, End::kComplete, 1, Field::kName},
      {"fifty records", Records(50), false, End::kComplete, 50, Field::kName},
      {"a fifty-first record", Records(52), false, End::kLimit, 50, Field::kName},
      {"fifty records and part of another", Records(50) + "S\r\nA\r\n", false, End::kComplete, 50,
       Field::kName},
      {"16-character name, 15-character address",
       "ABCDEFGHIJKLMNOP\r\n00126F00AB34123\r\n230400\r\nodd\r\none\r\n", false, End::kComplete, 1,
       Field::kName},
      {"17-character name", kRec1 + "ABCDEFGHIJKLMNOPQ\r\n" + kRec2, false, End::kInvalidLine, 1,
       Field::kName},
      {"16-character address", "S\r\n00126F00AB341234\r\n115200\r\nNONE\r\nOne\r\n", false,
       End::kInvalidLine, 0, Field::kAddress},
      {"CR inside a full-length name counts", "ABCDEFGHIJKLMNOP\r\r\nA\r\n", false,
       End::kInvalidLine, 0, Field::kName},
      {"NUL inside a name", std::string("Sla\0ve\r\nA\r\n9600\r\nNONE\r\nOne\r\n", 28), false,
       End::kInvalidLine, 0, Field::kName},
      {"unknown baud", "S\r\nA\r\n115201\r\nNONE\r\nOne\r\n", false, End::kInvalidLine, 0,
       Field::kBaud},
      {"parity with a trailing blank", kRec1 + "S\r\nA\r\n9600\r\nEVEN \r\nTwo\r\n" + kRec1, false,
       End::kInvalidLine, 1, Field::kParity},
      {"unknown stop bits", "S\r\nA\r\n115200\r\nNONE\r\nThree\r\n", false, End::kInvalidLine, 0,
       Field::kStopBits},
      {"over-long label line", "S\r\nA\r\n11520000000000000000\r\nNONE\r\nOne\r\n", false,
       End::kInvalidLine, 0, Field::kBaud},
      {"read failed after a record", kRec1 + "S\r\nA", true, End::kReadError, 1, Field::kName},
      {"read failed at a record's end", kRec1, true, End::kReadError, 1, Field::kName},
      // Nothing past the fifty-first record is looked at, however much follows.
      {"megabytes after the limit", Records(51) + std::string(1 << 20, 'x'), true, End::kLimit, 50,
       Field::kName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    MultiPairList list{};
    list.count = 7;  // whatever the list held before is replaced
    const MultiPairParse parse = ParseMultiPairText(c.bytes, kLabels, &list, c.readFailed);
    EXPECT_EQ(parse.end, c.end);
    EXPECT_EQ(list.count, c.count);
    if (c.end == End::kInvalidLine) {
      EXPECT_EQ(parse.invalidField, c.field);
    }
  }
}

TEST(MultiPairCodec, KeepsTheFieldsAndTheRecordBeyondTheLimit) {
  MultiPairList list{};
  ParseMultiPairText("ABCDEFGHIJKLMNOP\n00126f00ab35\n9600\neven\nTWO\n", kLabels, &list);
  ASSERT_EQ(list.count, 1);
  EXPECT_STREQ(list.entries[0].name, "ABCDEFGHIJKLMNOP");
  EXPECT_STREQ(list.entries[0].address, "00126f00ab35");
  EXPECT_EQ(list.entries[0].baud, 1);
  EXPECT_EQ(list.entries[0].parity, 2);
  EXPECT_EQ(list.entries[0].stopBits, 1);

  const MultiPairParse parse = ParseMultiPairText(Records(52), kLabels, &list);
  ASSERT_EQ(parse.end, MultiPairParseEnd::kLimit);
  EXPECT_STREQ(list.entries[49].name, "S49");
  EXPECT_STREQ(parse.overflow.name, "S50");
  EXPECT_STREQ(parse.overflow.address, "A50");
}

MultiPairList TwoEntries() {
  MultiPairList list{};
  std::snprintf(list.entries[0].name, sizeof list.entries[0].name, "%s", "Slave01");
  std::snprintf(list.entries[0].address, sizeof list.entries[0].address, "%s", "00126F00AB34");
  list.entries[0].baud = 4;
  std::snprintf(list.entries[1].name, sizeof list.entries[1].name, "%s", "ABCDEFGHIJKLMNOP");
  std::snprintf(list.entries[1].address, sizeof list.entries[1].address, "%s", "");
  list.entries[1].baud = 8;
  list.entries[1].parity = 1;
  list.entries[1].stopBits = 1;
  list.count = 2;
  return list;
}

TEST(MultiPairCodec, ComposesExactBytesThatParseBack) {
  const MultiPairList list = TwoEntries();
  std::string text;
  ASSERT_TRUE(ComposeMultiPairText(list, kLabels, &text));
  EXPECT_EQ(text,
            "Slave01\r\n00126F00AB34\r\n115200\r\nNONE\r\nOne\r\n"
            "ABCDEFGHIJKLMNOP\r\n\r\n230400\r\nODD\r\nTwo\r\n");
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
      {"unterminated name",
       [](MultiPairList* l) {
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
