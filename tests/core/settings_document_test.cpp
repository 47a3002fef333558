// SPDX-License-Identifier: MIT
// Settings documents for --settings: what is copied from a status document, and the
// documents and files that are refused whole, with the member and the reason.
#include "settings_document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "adapter_settings.h"
#include "temp_folder.h"

namespace tarnwick::test {
namespace {

// The settings object of a status run on an adapter of the newest firmware, as --json writes
// it; a case replaces or adds members.
const std::string kStatusSettings =
    R"("Firmware version":{"letter":"I","value":"BT-RS232 ver v4.22"},)"
    R"("Role":{"letter":"R","value":"Master","code":"R0"},)"
    R"j("Bluetooth Address(Local)":{"letter":"B","value":"5A1A00000001"},)j"
    R"("Flow control":{"letter":"C","value":"Enabled","code":"C1"},)"
    R"j("Bluetooth Address(Remote)":{"letter":"D","value":"00126F00AB34"},)j"
    R"("Echo":{"letter":"E","value":"OFF","code":"E0"},)"
    R"("Discovery mode":{"letter":"H","value":"Non-discoverable","code":"H0"},)"
    R"("Stopbits":{"letter":"K","value":"Two","code":"K1"},)"
    R"("Baudrate":{"letter":"L","value":"115200","code":"L5"},)"
    R"("Parity":{"letter":"M","value":"EVEN","code":"M2"},)"
    R"("Local Device Name":{"letter":"N","value":"Golden"},)"
    R"("Auto Connection Mode":{"letter":"O","value":"Enabled","code":"O0"},)"
    R"("PIN":{"letter":"P","value":"9876"},)"
    R"("Result Codes":{"letter":"Q","value":"Off","code":"Q1"},)"
    R"("Escape Mode":{"letter":"X","value":"Disabled","code":"X0"})";

// Wraps a settings body in a whole status document: program, command, the given members inside
// "settings", and a result that by default reports exit status 0 with meaning "success". A case
// passes another result to make the document a failed or ill-formed status.
std::string Document(const std::string& settings,
                     const std::string& result = R"({"exitStatus":0,"meaning":"success"})") {
  // The settings text goes in as it stands: the caller joins its members with commas, and an empty
  // text gives an empty settings object.
  return R"({"program":"TarnwickCL","command":"status","settings":{)" + settings +
         R"(},"result":)" + result + "}";
}

// One parse's outcome in one value, so a case can check the flag, the values and the problem
// together. ok starts false.
struct Parsed {
  bool ok = false;
  std::vector<SettingsFileValue> values;
  // The member path and the reason of a refusal; the success checks print both when a parse fails.
  SettingsFileProblem problem;
};

// include defaults to nothing extra, so rows N and D are left out unless a case asks for them, as
// the first case of the next test shows with "RCHKLMOPX".
Parsed Parse(const std::string& text, SettingsInclude include = {}) {
  Parsed parsed;
  // Values and problem are filled through pointers into the same Parsed; only the return value
  // sets ok.
  parsed.ok = ParseSettingsDocument(text, include, &parsed.values, &parsed.problem);
  return parsed;
}

// The row letters of the values, in their order.
std::string Letters(const std::vector<SettingsFileValue>& values) {
  // Each value's row is looked up in a fresh InitialAdapterSettings table for its letter. The
  // letters keep the order of the values, so an expected string checks that order as well as the
  // rows.
  std::string letters;
  for (const SettingsFileValue& v : values) letters += InitialAdapterSettings()[v.row].letter;
  return letters;
}

// The document has fifteen members, but no expected list holds I, B, E or Q, and N and D appear
// only when include asks for them.
TEST(SettingsDocument, AStatusDocumentGivesItsProgrammableRows) {
  struct Case {
    const char* name;
    SettingsInclude include;
    const char* letters;
  };
  const Case cases[] = {
      {"what identifies a unit stays", {}, "RCHKLMOPX"},
      {"with the name", {.name = true}, "RCHKLMNOPX"},
      {"with the remote address", {.remote = true}, "RCDHKLMOPX"},
      {"with both", {.name = true, .remote = true}, "RCDHKLMNOPX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Parsed parsed = Parse(Document(kStatusSettings), c.include);
    // A failed parse prints where and why, so a refused document is easy to trace.
    ASSERT_TRUE(parsed.ok) << parsed.problem.member << ": " << parsed.problem.reason;
    EXPECT_EQ(Letters(parsed.values), c.letters);
  }
  // A second parse, with both included, checks the values themselves. An enumerated row carries an
  // index into its row's value table, and that index's label must be the document's value: "L5"
  // picks "115200". A text row carries the text as given.
  const Parsed parsed = Parse(Document(kStatusSettings), {.name = true, .remote = true});
  for (const SettingsFileValue& v : parsed.values) {
    const AdapterSetting& setting = InitialAdapterSettings()[v.row];
    switch (v.row) {
      case ROW_L: EXPECT_STREQ(setting.values[v.index].label, "115200"); break;
      case ROW_M: EXPECT_STREQ(setting.values[v.index].label, "EVEN"); break;
      case ROW_O: EXPECT_STREQ(setting.values[v.index].label, "Enabled"); break;
      case ROW_N: EXPECT_EQ(v.text, "Golden"); break;
      case ROW_D: EXPECT_EQ(v.text, "00126F00AB34"); break;
      case ROW_P: EXPECT_EQ(v.text, "9876"); break;
      // Rows R, C, H, K and X are only counted above; their values are not checked here.
      default: break;
    }
  }
}

// A hand-written document: no program, command or result, members in any order, labels in
// any case, unknown members and settings that are never copied left alone.
TEST(SettingsDocument, ASmallHandWrittenDocument) {
  // Parity comes in lower case and before Baudrate; Colour is unknown; Echo holds no valid value
  // and the local address is "x". The extra array in Baudrate is left alone. None of this refuses
  // the document, since Echo and the local address are never copied.
  const Parsed parsed =
      Parse(R"({"comment":"bench 3","settings":{"Parity":{"value":"even"},"Baudrate":)"
            R"({"value":"38400","extra":[1,2]},"Colour":{"value":"blue"},)"
            R"j("Echo":{"value":"sideways"},"Bluetooth Address(Local)":{"value":"x"}}})j");
  ASSERT_TRUE(parsed.ok) << parsed.problem.member << ": " << parsed.problem.reason;
  // "LM" although Parity comes first in the text: the values follow the rows' order, L before M,
  // not the document's.
  EXPECT_EQ(Letters(parsed.values), "LM");
  // Because of that order values[1] is the parity row, and its index finds the upper-case label.
  EXPECT_STREQ(InitialAdapterSettings()[ROW_M].values[parsed.values[1].index].label, "EVEN");
}

// A name or PIN that was no valid UTF-8 at the adapter is sent as the bytes "bytes" holds,
// not as the U+FFFD its value shows; white space may follow the document.
TEST(SettingsDocument, ExactBytesAreCopiedAsTheyAre) {
  // The UTF-8 form of U+FFFD, the character a status value shows for a byte that was no UTF-8.
  const std::string bad = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
  struct Case {
    const char* name;
    std::string text;
    int row;
    std::string sent;
  };
  // "bytes" gives two hexadecimal digits per byte to send, in either case. The expected texts are
  // split as "12\xE9" "34" because a hex escape would otherwise swallow the digits after it. A PIN
  // that really holds U+FFFD gets its three bytes back.
  const Case cases[] = {
      {"a PIN with a byte that is no UTF-8",
       Document(R"("PIN":{"letter":"P","value":"12)" + bad + R"(34","bytes":"3132e93334"})"), ROW_P,
       "12\xE9"
       "34"},
      {"upper-case digits",
       Document(R"("PIN":{"value":"12)" + bad + R"(34","bytes":"3132E93334"})"), ROW_P,
       "12\xE9"
       "34"},
      {"a PIN that holds U+FFFD itself",
       Document(R"("PIN":{"value":"12)" + bad + R"(34","bytes":"3132efbfbd3334"})"), ROW_P,
       "12" + bad + "34"},
      {"a name",
       Document(R"("Local Device Name":{"value":"Kit)" + bad +
                R"(chen","bytes":"4b6974ff6368656e"})"),
       ROW_N,
       "Kit\xFF"
       "chen"},
      {"white space after the document", Document(R"("PIN":{"value":"4321"})") + " \r\n\t\n", ROW_P,
       "4321"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name is included so that the name case gives row N; the PIN row needs no include.
    const Parsed parsed = Parse(c.text, {.name = true});
    ASSERT_TRUE(parsed.ok) << parsed.problem.member << ": " << parsed.problem.reason;
    // Each document holds a single setting, so exactly one value comes back.
    ASSERT_EQ(parsed.values.size(), 1u);
    EXPECT_EQ(parsed.values[0].row, c.row);
    EXPECT_EQ(parsed.values[0].text, c.sent);
  }
}

// Every case must fail with no values, a given member path and a reason that holds a given part.
TEST(SettingsDocument, HostileDocumentsAreRefusedWhole) {
  // 20000 brackets that are never closed; the case expects this to be refused as not JSON.
  const std::string deep(20000, '[');
  struct Case {
    const char* name;
    std::string text;
    SettingsInclude include;
    const char* member;
    // Only a part of the reason is matched, so a case names the lasting part of a message, such as
    // "is not JSON" whatever byte the error is at.
    const char* reason;  // a part of the reason
  };
  // A member path starts at the document's root. It is empty when the whole text is at fault,
  // dotted names otherwise, with ["..."] for settings and [n] for array items. A path deeper than
  // its limit ends in "...". Some refusals reach members that are never read: a number beyond a
  // double, or a member given twice inside an array of notes.
  const Case cases[] = {
      {"empty", "", {}, "", "is not JSON"},
      {"not JSON", "Baudrate: 115200\n", {}, "", "is not JSON (error at byte 1)"},
      {"cut short", Document(kStatusSettings).substr(0, 200), {}, "", "is not JSON"},
      {"nested without end", deep, {}, "", "is not JSON"},
      {"ill-formed UTF-8",
       Document(R"("Local Device Name":{"value":"K)"
                "\xC3\x28"
                R"("})"),
       {.name = true},
       "",
       "is not JSON"},
      {"a number beyond what a double holds, in a member that is not read",
       R"({"size":-1e400,"settings":{"Baudrate":{"value":"115200"}}})",
       {},
       "",
       "holds a number too large to read"},
      {"an exit status beyond what a double holds",
       Document(kStatusSettings, R"({"exitStatus":3333e5555})"),
       {},
       "",
       "holds a number too large to read"},
      {"a format this version does not read",
       R"({"formatVersion":2,"settings":{"Baudrate":{"value":"115200"}}})",
       {},
       ".formatVersion",
       "is 2, and this version reads format 1 only"},
      {"a format version that is no integer",
       R"({"formatVersion":"1","settings":{"Baudrate":{"value":"115200"}}})",
       {},
       ".formatVersion",
       "is not an integer"},
      {"an array", "[1,2,3]", {}, "", "is not a settings document"},
      {"no settings", R"({"program":"TarnwickCL"})", {}, "", "is not a settings document"},
      {"settings not an object",
       R"({"settings":["Baudrate"]})",
       {},
       "",
       "is not a settings document"},
      {"a status that failed",
       Document(kStatusSettings, R"({"exitStatus":6})"),
       {},
       ".result.exitStatus",
       "did not succeed (exit status 6)"},
      {"nothing to copy",
       Document(R"("Local Device Name":{"value":"Golden"})"),
       {},
       ".settings",
       "holds no setting to program"},
      {"entry not an object",
       Document(R"("Baudrate":"115200")"),
       {},
       R"(.settings["Baudrate"])",
       "is not an object"},
      {"value missing",
       Document(R"("Baudrate":{"letter":"L"})"),
       {},
       R"(.settings["Baudrate"].value)",
       "is missing or not a text"},
      {"value a number",
       Document(R"("Baudrate":{"value":115200})"),
       {},
       R"(.settings["Baudrate"].value)",
       "is missing or not a text"},
      {"another row's letter",
       Document(R"("Baudrate":{"letter":"K","value":"115200"})"),
       {},
       R"(.settings["Baudrate"].letter)",
       "is not this setting's letter, L"},
      {"baud outside the table",
       Document(R"("Baudrate":{"value":"23040"})"),
       {},
       R"(.settings["Baudrate"].value)",
       R"("23040" is not one of 19200, 9600, 38400, 57600, 115200, 4800, 1200, 2400, 230400)"},
      {"a row that was not read",
       Document(R"("Parity":{"value":"***Could not read***"})"),
       {},
       R"(.settings["Parity"].value)",
       "is not one of NONE, ODD, EVEN"},
      {"code of another value",
       Document(R"("Baudrate":{"value":"115200","code":"L2"})"),
       {},
       R"(.settings["Baudrate"].code)",
       "is not the code of 115200, L5"},
      {"name too long",
       Document(R"("Local Device Name":{"value":"Seventeen chars!!"})"),
       {.name = true},
       R"(.settings["Local Device Name"].value)",
       "is not a name of 1 to 16 characters"},
      {"name with an escape",
       Document(R"("Local Device Name":{"value":"Gold\u001b[2Jen"})"),
       {.name = true},
       R"(.settings["Local Device Name"].value)",
       R"("Gold\x1B[2Jen" holds a control character)"},
      {"a name listed from a reply with an escape",
       Document(R"("Local Device Name":{"value":"Gold\\x1Ben","reply":"Gold\u001ben"})"),
       {.name = true},
       R"(.settings["Local Device Name"].reply)",
       R"("Gold\x1Ben" holds a control character)"},
      {"PIN too short",
       Document(R"("PIN":{"value":"987"})"),
       {},
       R"(.settings["PIN"].value)",
       "is not a PIN of 4 to 8 characters"},
      {"PIN with a carriage return",
       Document(R"("PIN":{"value":"98\rATZ0"})"),
       {},
       R"(.settings["PIN"].value)",
       "holds a control character"},
      {"PIN with a NUL",
       Document(R"("PIN":{"value":"98\u000076"})"),
       {},
       R"(.settings["PIN"].value)",
       "holds a control character"},
      {"role with a line feed",
       Document(R"("Role":{"value":"Master\n"})"),
       {},
       R"(.settings["Role"].value)",
       "holds a control character"},
      {"address not hexadecimal",
       Document(R"j("Bluetooth Address(Remote)":{"value":"00126F00AB3G"})j"),
       {.remote = true},
       R"j(.settings["Bluetooth Address(Remote)"].value)j",
       "is not a remote address of 12 hexadecimal digits"},
      {"junk after a NUL byte",
       Document(kStatusSettings) + std::string(1, '\0') + "THIS IS NOT JSON {{{",
       {},
       "",
       "is not JSON (a NUL byte at byte "},
      {"a NUL byte at the end", Document(kStatusSettings) + std::string(1, '\0'), {}, "", "NUL"},
      {"junk after the document",
       Document(kStatusSettings) + " THIS IS NOT JSON {{{",
       {},
       "",
       "is not JSON"},
      {"a second document",
       Document(kStatusSettings) + Document(kStatusSettings),
       {},
       "",
       "is not JSON"},
      {"two PIN rows",
       Document(R"("PIN":{"value":"1111"},"Baudrate":{"value":"9600"},"PIN":{"value":"2222"})"),
       {},
       R"(.settings["PIN"])",
       "is given twice"},
      {"two settings objects",
       R"({"settings":{"PIN":{"value":"1111"}},"settings":{"PIN":{"value":"2222"}}})",
       {},
       ".settings",
       "is given twice"},
      {"two values in a row",
       Document(R"("PIN":{"value":"1111","value":"2222"})"),
       {},
       R"(.settings["PIN"].value)",
       "is given twice"},
      {"two members in an array of a member that is not read",
       R"({"notes":[{"a":1},{"a":1,"a":2}],"settings":{"PIN":{"value":"1111"}}})",
       {},
       ".notes[1].a",
       "is given twice"},
      {"two members deep down, the path cut short",
       R"({"settings":{"PIN":{"value":"1111"}},"notes":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[)"
       R"([{"x":1,"x":2}]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
       {},
       ".notes[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]...",
       "is given twice"},
      {"an exit status as a text",
       Document(kStatusSettings, R"({"exitStatus":"4","meaning":"no adapter found"})"),
       {},
       ".result.exitStatus",
       "is missing or not a whole number, so the document is no status document"},
      {"an exit status as a fraction",
       Document(kStatusSettings, R"({"exitStatus":0.0,"meaning":"success"})"),
       {},
       ".result.exitStatus",
       "not a whole number"},
      {"a result of null",
       Document(kStatusSettings, "null"),
       {},
       ".result",
       "is not an object, so the document is no status document"},
      {"a result without its meaning",
       Document(kStatusSettings, R"({"exitStatus":0})"),
       {},
       ".result.meaning",
       "is missing or not a text"},
      {"a result without an exit status",
       Document(kStatusSettings, R"({"meaning":"success"})"),
       {},
       ".result.exitStatus",
       "is missing or not a whole number"},
      {"a PIN with the replacement character and no bytes",
       Document(R"("PIN":{"value":"12\ufffd34"})"),
       {},
       R"(.settings["PIN"].value)",
       "holds U+FFFD, which stands for a byte that was no UTF-8"},
      {"a name with the replacement character and no bytes",
       Document(R"("Local Device Name":{"value":"Kit\ufffdchen"})"),
       {.name = true},
       R"(.settings["Local Device Name"].value)",
       "holds U+FFFD"},
      {"bytes of odd length",
       Document(R"("PIN":{"value":"12\ufffd34","bytes":"3132e9333"})"),
       {},
       R"(.settings["PIN"].bytes)",
       "is not a text of hexadecimal digits"},
      {"bytes that are no hexadecimal digits",
       Document(R"("PIN":{"value":"12\ufffd34","bytes":"3132g93334"})"),
       {},
       R"(.settings["PIN"].bytes)",
       "is not a text of hexadecimal digits"},
      {"bytes as a number",
       Document(R"("PIN":{"value":"4321","bytes":34333231})"),
       {},
       R"(.settings["PIN"].bytes)",
       "is not a text of hexadecimal digits"},
      {"bytes that the value does not show",
       Document(R"("PIN":{"value":"5678","bytes":"3132e93334"})"),
       {},
       R"(.settings["PIN"].bytes)",
       "is not what .value shows"},
      {"bytes with a carriage return",
       Document(R"("PIN":{"value":"12\\x0D34","bytes":"31320d3334"})"),
       {},
       R"(.settings["PIN"].bytes)",
       "holds a control character"},
      {"a long value is cut short",
       Document(R"("Baudrate":{"value":")" + std::string(5000, '9') + R"("})"),
       {},
       R"(.settings["Baudrate"].value)",
       R"(9999999999..." is not one of)"},
  };
  // Whatever the fault, nothing is half copied: values stay empty. The reason stays under 200
  // characters, which is why a 5000-digit value is shown as ten digits and "...".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Parsed parsed = Parse(c.text, c.include);
    EXPECT_FALSE(parsed.ok);
    EXPECT_TRUE(parsed.values.empty());
    EXPECT_EQ(parsed.problem.member, c.member);
    EXPECT_NE(parsed.problem.reason.find(c.reason), std::string::npos) << parsed.problem.reason;
    EXPECT_LT(parsed.problem.reason.size(), 200u);
  }
}

// The include list takes comma-separated names in any order. An empty list, a trailing comma, a
// capital letter or an unknown name is refused.
TEST(SettingsDocument, IncludeLists) {
  struct Case {
    const char* list;
    bool ok;
    bool name;
    bool remote;
  };
  const Case cases[] = {
      {"name", true, true, false},       {"remote", true, false, true},
      {"name,remote", true, true, true}, {"remote,name", true, true, true},
      {"", false, false, false},         {"name,", false, true, false},
      {"Name", false, false, false},     {"name,pin", false, true, false},
  };
  // The name and remote flags of the refused cases are never compared, since include is checked
  // only on success.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    SettingsInclude include;
    std::string error;
    EXPECT_EQ(ParseSettingsInclude(c.list, &include, &error), c.ok);
    // An error text comes exactly when the list is refused.
    EXPECT_EQ(error.empty(), c.ok);
    if (c.ok) {
      EXPECT_EQ(include.name, c.name);
      EXPECT_EQ(include.remote, c.remote);
    }
  }
}

// Whatever the file is, it is refused without being read whole and without waiting for a
// writer: a FIFO, a 100 MB file, a folder, a device, a missing file.
TEST(SettingsFile, FilesThatAreNoSettingsDocument) {
  TempFolder folder("settings-file");
  ASSERT_FALSE(folder.Path().empty());
  const std::string fifo = (folder / "fifo.json").string();
  // The FIFO has no writer: opening it for reading without O_NONBLOCK would wait for one, so its
  // refusal as not a regular file also shows that nothing waits.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = (folder / "huge.json").string();
  {
    // The start of a document, written and closed at the end of the block, before truncate grows
    // the file.
    std::ofstream out(huge);
    out << "{\"settings\":{\"PIN\":{\"value\":\"";
  }
  // truncate leaves a hole of 100 MiB, so the file costs no disk space yet must be refused for its
  // size, which is above 65536 bytes.
  ASSERT_EQ(truncate(huge.c_str(), 100L * 1024 * 1024), 0);  // sparse: nothing is written
  const std::string good = (folder / "good.json").string();
  // The temporary stream is closed at the end of the statement, so the file is complete before it
  // is read.
  std::ofstream(good) << Document(kStatusSettings);

  struct Case {
    std::string path;
    const char* reason;
  };
  // Reasons are compared whole: the folder, the FIFO and /dev/zero all give "not a regular file",
  // and the missing file gives the system's text for that error.
  const Case cases[] = {
      {fifo, "cannot be read: not a regular file"},
      {huge, "is larger than 65536 bytes"},
      {folder.string(), "cannot be read: not a regular file"},
      {"/dev/zero", "cannot be read: not a regular file"},
      {(folder / "missing.json").string(), "cannot be read: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<SettingsFileValue> values;
    SettingsFileProblem problem;
    EXPECT_FALSE(ReadSettingsFile(c.path, {}, &values, &problem));
    // A file refused as a whole has no member path.
    EXPECT_EQ(problem.member, "");
    EXPECT_EQ(problem.reason, c.reason);
  }
  std::vector<SettingsFileValue> values;
  SettingsFileProblem problem;
  // The same status document read from a file, with nothing included, gives the same letters as
  // the first case above.
  EXPECT_TRUE(ReadSettingsFile(good, {}, &values, &problem)) << problem.reason;
  EXPECT_EQ(Letters(values), "RCHKLMOPX");
}

// Rows already chosen by options keep their values. Rows the options left open take the file's: M
// becomes index 2 (EVEN), P becomes "9876", and X is chosen.
TEST(SettingsFile, OptionsWinOverTheFile) {
  const Parsed parsed = Parse(Document(kStatusSettings), {.name = true});
  ASSERT_TRUE(parsed.ok);
  AdapterSettings settings;
  ChooseSettingValue(settings, ROW_L, 1);            // -l9600
  ChooseSettingText(settings, ROW_N, "FromOption");  // -nFromOption
  ApplySettingsFile(parsed.values, settings);
  EXPECT_EQ(settings[ROW_L].current, 1);
  EXPECT_STREQ(SettingText(settings, ROW_N), "FromOption");
  EXPECT_EQ(settings[ROW_M].current, 2);
  EXPECT_STREQ(SettingText(settings, ROW_P), "9876");
  EXPECT_TRUE(IsSettingChosen(settings, ROW_X));
  // E and Q are in the document but never copied, and D is left out because the remote address is
  // not included, so none of the three is chosen.
  EXPECT_FALSE(IsSettingChosen(settings, ROW_E));
  EXPECT_FALSE(IsSettingChosen(settings, ROW_Q));
  EXPECT_FALSE(IsSettingChosen(settings, ROW_D));
}

}  // namespace
}  // namespace tarnwick::test
