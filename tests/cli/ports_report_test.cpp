// SPDX-License-Identifier: MIT
// What TarnwickCL --ports prints for a list of ports, as text and as the JSON document.
#include "ports_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tarnwick_version.h"

namespace tarnwick::test {
namespace {

using tarnwick::ListedPort;
using Kind = ListedPort::Kind;

// Ports that are not COM links go under "Serial devices:" and COM links under the folder heading;
// a by-id name shows "-> device" with no kind word, while built-in and USB ports show their kind
// instead.
TEST(PortsReport, OneLinePerPortThenHowToUseOne) {
  // Fields run kind, path, COM number (0 when not a link), the device the path leads to (empty
  // when the path is the device), present, mayOpen, group, who holds it (empty: nobody), stale.
  const std::vector<ListedPort> ports = {
      {Kind::kById, "/dev/serial/by-id/usb-Maker_Cable-if00-port0", 0, "/dev/ttyUSB0", true, false,
       "dialout", "", false},
      {Kind::kBuiltIn, "/dev/ttyS0", 0, "", true, true, "dialout", "", false},
      {Kind::kUsb, "/dev/ttyUSB0", 0, "", true, false, "dialout", "", false},
      {Kind::kComLink, "/home/u/.config/seralto/com3", 3, "/dev/ttyUSB0", true, false, "dialout",
       "", false},
      {Kind::kComLink, "/home/u/.config/seralto/com7", 7, "/dev/ttyUSB5", false, false, "", "",
       false},
  };
  // The hint names the by-id port, listed first, even though it may not be opened, and links it as
  // com3 although a com3 link is already in the list; COM7, not present, shows "(missing)" in
  // place of any permission.
  EXPECT_EQ(PortsReport(ports, "/home/u/.config/seralto"),
            "Serial devices:\n"
            "  /dev/serial/by-id/usb-Maker_Cable-if00-port0 -> /dev/ttyUSB0  (you may not open "
            "it: group dialout)\n"
            "  /dev/ttyS0  built-in serial port  (you may open it)\n"
            "  /dev/ttyUSB0  USB serial port  (you may not open it: group dialout)\n"
            "COM links in /home/u/.config/seralto:\n"
            "  COM3 -> /dev/ttyUSB0  (you may not open it: group dialout)\n"
            "  COM7 -> /dev/ttyUSB5  (missing)\n"
            "To use a port, give its path (TarnwickCL /dev/serial/by-id/usb-Maker_Cable-if00-port0 "
            "status) or link a COM number to it (mkdir -p /home/u/.config/seralto && ln -s "
            "/dev/serial/by-id/usb-Maker_Cable-if00-port0 /home/u/.config/seralto/com3).\n");
}

// A port held by someone shows "(in use: <holder>; it is not opened)" instead of its permission,
// and a stale link gets "(stale link: remove it with "rm <link>")" after whatever else its line
// says.
TEST(PortsReport, TerminalsInUseAreMarkedNotOfferedAndStaleLinksNamed) {
  const std::string bash = "the controlling terminal of bash (pid 812)";
  // The console is in use, so the closing hint passes over it and names /dev/ttyUSB0, the next
  // port in the list.
  const ListedPort console{Kind::kBuiltIn, "/dev/ttyS0",         0,    "", true, true,
                           "dialout",      "the system console", false};
  const ListedPort usb{Kind::kUsb, "/dev/ttyUSB0", 0, "", true, true, "dialout", "", false};
  // In use and stale at once: both notes appear on its line, the in-use note first.
  const ListedPort reused{Kind::kComLink,
                          "/home/u/.config/seralto/com4",
                          4,
                          "/dev/pts/3",
                          true,
                          true,
                          "tty",
                          bash,
                          true};
  // Stale but not in use: the permission shows as usual, then the stale note.
  const ListedPort left{
      Kind::kComLink, "/home/u/.config/seralto/com5", 5, "/dev/pts/9", true, true, "tty", "", true};
  // Not present and stale: "(missing)" followed by the stale note.
  const ListedPort gone{
      Kind::kComLink, "/home/u/.config/seralto/com6", 6, "/dev/pts/11", false, false, "", "", true};
  EXPECT_EQ(PortsReport({console, usb, reused, left, gone}, "/home/u/.config/seralto"),
            "Serial devices:\n"
            "  /dev/ttyS0  built-in serial port  (in use: the system console; it is not opened)\n"
            "  /dev/ttyUSB0  USB serial port  (you may open it)\n"
            "COM links in /home/u/.config/seralto:\n"
            "  COM4 -> /dev/pts/3  (in use: the controlling terminal of bash (pid 812); it is not "
            "opened)  (stale link: remove it with \"rm /home/u/.config/seralto/com4\")\n"
            "  COM5 -> /dev/pts/9  (you may open it)  (stale link: remove it with \"rm "
            "/home/u/.config/seralto/com5\")\n"
            "  COM6 -> /dev/pts/11  (missing)  (stale link: remove it with \"rm "
            "/home/u/.config/seralto/com6\")\n"
            "To use a port, give its path (TarnwickCL /dev/ttyUSB0 status) or link a COM number "
            "to it (mkdir -p /home/u/.config/seralto && ln -s /dev/ttyUSB0 "
            "/home/u/.config/seralto/com3).\n");
}

// With an empty list each section says nothing was found, the COM link line tells how COMn maps
// without a link (COM1 is /dev/ttyS0), and the hint falls back to /dev/ttyUSB0 and com3.
TEST(PortsReport, NothingFound) {
  EXPECT_EQ(PortsReport({}, "/home/u/.config/seralto"),
            "No serial devices found.\n"
            "No COM links in /home/u/.config/seralto (COMn without a link is /dev/ttyS(n-1)).\n"
            "To use a port, give its path (TarnwickCL /dev/ttyUSB0 status) or link a COM number "
            "to it (mkdir -p /home/u/.config/seralto && ln -s /dev/ttyUSB0 "
            "/home/u/.config/seralto/com3).\n");
}

// Ports named by the system print as "COMn -> device kind (permission)" with no link folder, and
// the hint names a port by its name, here COM1, listed first.
TEST(ComPortsReport, ThePortsByTheirNamesThenHowToUseOne) {
  const std::vector<ListedPort> ports = {
      {Kind::kBuiltIn, "COM1", 1, "\\Device\\Serial0", true, true, "", "", false},
      {Kind::kUsb, "COM12", 12, "\\Device\\VCP0", true, true, "", "", false},
  };
  EXPECT_EQ(ComPortsReport(ports),
            "COM ports:\n"
            "  COM1 -> \\Device\\Serial0  built-in serial port  (you may open it)\n"
            "  COM12 -> \\Device\\VCP0  USB serial port  (you may open it)\n"
            "To use a port, give its name (TarnwickCL COM1 status).\n");
  // With no ports the hint falls back to COM3.
  EXPECT_EQ(ComPortsReport({}),
            "No COM ports found.\n"
            "To use a port, give its name (TarnwickCL COM3 status).\n");
}

using Json = nlohmann::json;

// Each port as one row of the document: what to type, its kind, where it leads and what the
// text says of it (missing, who holds it, the group that may open it, a stale link).
TEST(PortsDocument, EachPortIsOneRowWithWhatTheTextTellsOfIt) {
  const std::string bash = "the controlling terminal of bash (pid 812)";
  struct Case {
    const char* what;
    ListedPort port;
    // The expected row is compared whole, so a member added, dropped or renamed in the document
    // fails the case.
    Json row;
  };
  // These rows show that name is "COMn" for a COM link and the path otherwise, device falls back
  // to the path when empty, empty group and inUse become null, and a port not present reports
  // mayOpen false even when the list says true.
  const Case cases[] = {
      {"a by-id name and its device",
       {Kind::kById, "/dev/serial/by-id/usb-Maker-port0", 0, "/dev/ttyUSB0", true, false, "dialout",
        "", false},
       {{"name", "/dev/serial/by-id/usb-Maker-port0"},
        {"kind", "by-id"},
        {"path", "/dev/serial/by-id/usb-Maker-port0"},
        {"device", "/dev/ttyUSB0"},
        {"present", true},
        {"mayOpen", false},
        {"group", "dialout"},
        {"inUse", nullptr},
        {"stale", false}}},
      {"a built-in port is its own device",
       {Kind::kBuiltIn, "/dev/ttyS0", 0, "", true, true, "dialout", "", false},
       {{"name", "/dev/ttyS0"},
        {"kind", "built-in"},
        {"path", "/dev/ttyS0"},
        {"device", "/dev/ttyS0"},
        {"present", true},
        {"mayOpen", true},
        {"group", "dialout"},
        {"inUse", nullptr},
        {"stale", false}}},
      {"the system console",
       {Kind::kUsb, "/dev/ttyUSB1", 0, "", true, true, "dialout", "the system console", false},
       {{"name", "/dev/ttyUSB1"},
        {"kind", "usb"},
        {"path", "/dev/ttyUSB1"},
        {"device", "/dev/ttyUSB1"},
        {"present", true},
        {"mayOpen", true},
        {"group", "dialout"},
        {"inUse", "the system console"},
        {"stale", false}}},
      {"a COM link is typed as COMn",
       {Kind::kComLink, "/home/u/.config/seralto/com4", 4, "/dev/pts/3", true, true, "tty", bash,
        true},
       {{"name", "COM4"},
        {"kind", "com-link"},
        {"path", "/home/u/.config/seralto/com4"},
        {"device", "/dev/pts/3"},
        {"present", true},
        {"mayOpen", true},
        {"group", "tty"},
        {"inUse", bash},
        {"stale", true}}},
      {"a link to a missing device, whatever the list says of opening it",
       {Kind::kComLink, "/home/u/.config/seralto/com6", 6, "/dev/pts/11", false, true, "", "",
        true},
       {{"name", "COM6"},
        {"kind", "com-link"},
        {"path", "/home/u/.config/seralto/com6"},
        {"device", "/dev/pts/11"},
        {"present", false},
        {"mayOpen", false},
        {"group", nullptr},
        {"inUse", nullptr},
        {"stale", true}}},
      {"a port named by the system",
       {Kind::kUsb, "COM12", 12, "\\Device\\VCP0", true, true, "", "", false},
       {{"name", "COM12"},
        {"kind", "usb"},
        {"path", "COM12"},
        {"device", "\\Device\\VCP0"},
        {"present", true},
        {"mayOpen", true},
        {"group", nullptr},
        {"inUse", nullptr},
        {"stale", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each port goes alone into a one-port list, so the row under test is always ports[0].
    const std::string text = PortsDocument({c.port}, "/home/u/.config/seralto");
    ASSERT_TRUE(text.ends_with("\n"));
    // The first newline must be the last character, so the whole document is exactly one line.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
    const Json document = Json::parse(text);
    ASSERT_EQ(document["ports"].size(), 1u);
    EXPECT_EQ(document["ports"][0], c.row);
  }
}

// An empty list still gives the full head with an empty ports array; formatVersion comes from
// kPortsFormatVersion and version from TARNWICK_VERSION.
TEST(PortsDocument, NamesTheProgramItsVersionTheFormatAndTheLinkFolder) {
  const Json document = Json::parse(PortsDocument({}, "/home/u/.config/seralto"));
  EXPECT_EQ(document, Json({{"program", "TarnwickCL"},
                            {"version", TARNWICK_VERSION},
                            {"formatVersion", kPortsFormatVersion},
                            {"comLinkFolder", "/home/u/.config/seralto"},
                            {"ports", Json::array()}}));
  // No folder known, or COM ports named by the system: null.
  EXPECT_EQ(Json::parse(PortsDocument({}, ""))["comLinkFolder"], nullptr);
  // The rows keep the order of the list.
  const ListedPort first{Kind::kUsb, "/dev/ttyUSB0", 0, "", true, true, "dialout", "", false};
  const ListedPort second{Kind::kUsb, "/dev/ttyACM0", 0, "", true, true, "dialout", "", false};
  // /dev/ttyUSB0 was listed first and must stay first even though /dev/ttyACM0 sorts before it by
  // name: rows are not reordered.
  const Json rows = Json::parse(PortsDocument({first, second}, ""))["ports"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["name"], "/dev/ttyUSB0");
  EXPECT_EQ(rows[1]["name"], "/dev/ttyACM0");
}

// A text that is no UTF-8 cannot be a JSON string as it is: its bytes go with it in hexadecimal.
// So do the bytes of a text that holds U+FFFD, which could not be told from a replaced byte; a
// valid text has no such member.
TEST(PortsDocument, TextThatIsNoUtf8KeepsItsExactBytes) {
  struct Case {
    std::string device;
    const char* bytes;  // deviceBytes; nullptr: none
  };
  // Valid UTF-8 ("caf" plus C3 A9) needs no deviceBytes; a lone E9, a lone FF and an encoded
  // U+FFFD (EF BF BD) each get one, every byte written as two lowercase hex digits, "/dev/" being
  // 2f6465762f.
  const Case cases[] = {
      {"/dev/ttyUSB0", nullptr},
      {"/dev/caf\xc3\xa9", nullptr},
      {"/dev/caf\xe9", "2f6465762f636166e9"},
      {"/dev/caf\xef\xbf\xbd", "2f6465762f636166efbfbd"},
      {"/dev/\xff", "2f6465762fff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes == nullptr ? "none" : c.bytes);
    // The link is absent and no folder is given, so only the device text differs from case to
    // case.
    const ListedPort link{Kind::kComLink, "/home/u/com3", 3, c.device, false, false, "", "", true};
    const Json row = Json::parse(PortsDocument({link}, ""))["ports"][0];
    if (c.bytes == nullptr) {
      EXPECT_FALSE(row.contains("deviceBytes"));
      EXPECT_EQ(row["device"], c.device);
    } else {
      // Only deviceBytes is checked here; what the text member holds beside it is shown by the
      // folder case below.
      EXPECT_EQ(row["deviceBytes"], c.bytes);
    }
  }

  // Every text member of the document, the folder included.
  const std::string latin1Home = "/home/J\xf6rg/.config/seralto";
  // A Latin-1 home folder makes the folder, the link path and the in-use text invalid UTF-8 at
  // once, while name, device and group stay valid.
  const ListedPort link{Kind::kComLink,
                        latin1Home + "/com3",
                        3,
                        "/dev/ttyUSB0",
                        true,
                        true,
                        "dialout",
                        "the controlling terminal of caf\xe9 (pid 9)",
                        false};
  const Json document = Json::parse(PortsDocument({link}, latin1Home));
  EXPECT_EQ(document["comLinkFolderBytes"], "2f686f6d652f4af672672f2e636f6e6669672f736572616c746f");
  // The text member keeps the valid parts and puts U+FFFD where the lone F6 byte was, so
  // comLinkFolderBytes is the only exact form of the folder.
  EXPECT_EQ(document["comLinkFolder"], "/home/J\xef\xbf\xbdrg/.config/seralto");
  const Json& row = document["ports"][0];
  // The path's bytes are the folder's bytes followed by those of "/com3" (2f636f6d33).
  EXPECT_EQ(row["pathBytes"], "2f686f6d652f4af672672f2e636f6e6669672f736572616c746f2f636f6d33");
  EXPECT_EQ(row["inUseBytes"],
            "74686520636f6e74726f6c6c696e67207465726d696e616c206f6620636166e92028706964203929");
  // name is built from the COM number, so it stays valid even though the path is not; none of
  // these three gets a Bytes twin.
  for (const char* valid : {"name", "device", "group"}) {
    EXPECT_TRUE(row.contains(valid)) << valid;
    EXPECT_FALSE(row.contains(std::string(valid) + "Bytes")) << valid;
  }
}

}  // namespace
}  // namespace tarnwick::test
