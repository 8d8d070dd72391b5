// The diagnostic log's pieces: the buffer's cap, its file form, the web
// probe's body cut, the settings, and the dialog's units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Os/DialogFontUnits.h"
#include "Base/Os/OsReg.h"
#include "Net/DiagLib/Private/NetDiagInt.h"

namespace {

TEST(NetDiagLog, OutputPastTheCapIsCutAtALineEndAndTheLogsOwnLinesStillGoIn) {
    // The cap counts bytes of the file: "ab\n" is four.
    NetDiagLog log(10);
    log.Append("ab\n", 3);
    log.Append("cd\nef\ngh", 8);  // "cd\n" fits (8 bytes so far), "ef\n" would pass
    log.Append("i\n", 2);         // fits in the room, but output stays cut once it was
    log.PrintfOwn("own %d\n", 1);
    EXPECT_EQ(log.Text(), "ab\ncd\nown 1\n");
    EXPECT_EQ(log.TakeCut(), 5u + 2u);
    EXPECT_EQ(log.TakeCut(), 0u);
    EXPECT_EQ(log.OutputRoom(), 0u);

    // Another log's text is output here; what it cut counts here too.
    NetDiagLog part(4);
    part.Append("xy\nz", 4);
    NetDiagLog whole(100);
    whole.AppendLog(part);
    EXPECT_EQ(whole.Text(), "xy\n");
    EXPECT_EQ(whole.TakeCut(), 1u);
    EXPECT_EQ(whole.OutputRoom(), 96u);
}

TEST(NetDiagLog, FileTextEndsLinesWithCrLfWithoutTheBuffersCrAndZeroBytes) {
    const std::string text("a\r\nb\0c\n\n\r", 9);
    EXPECT_EQ(NetDiagLogFileText(text), "a\r\nbc\r\n\r\n");
    EXPECT_EQ(NetDiagFileBytes(text.data(), text.size()), 9u);
}

TEST(NetDiagLog, BodyIsTheTextBetweenTheTagsInAnyCase) {
    struct Case {
        std::string reply;
        bool found;
        std::string body;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\n\r\n<html><body>203.0.113.7</body></html>", true, "203.0.113.7"},
        {"<BODY>x</Body>", true, "x"},
        {"<body></body>", true, ""},
        {"<body>a</body>b</body>", true, "a"},
        {"</body><body>a", false, ""},
        {"<body>a</bod", false, ""},
        {"<body a>x</body>", false, ""},
        {std::string("<body>\0\0</body>", 15), true, std::string("\0\0", 2)},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        size_t start = 99, length = 99;
        ASSERT_EQ(NetDiagFindBody(c.reply.data(), c.reply.size(), &start, &length), c.found);
        EXPECT_EQ(c.reply.substr(start, length), c.body);
    }
}

TEST(NetDiagSettings, DefaultsStandForMissingOrBlankValues) {
    NetDiagSettings settings;
    NetDiagReadSettings(&settings);
    EXPECT_EQ(settings.commands[NET_DIAG_TEST_ADAPTERS], "ip addr");
    EXPECT_EQ(settings.commands[NET_DIAG_TEST_CONNECTIONS], "ss -tn");
    EXPECT_EQ(settings.commands[NET_DIAG_TEST_ROUTE], "tracepath -n");
    EXPECT_EQ(settings.commands[NET_DIAG_TEST_GRAPHICS], "");
    const std::vector<std::string> hosts(settings.hosts, settings.hosts + NET_DIAG_HOSTS);
    EXPECT_EQ(hosts, (std::vector<std::string>{"diag.orvane.example", "File1.orvane.example", "Auth1.orvane.example",
                                               "gate.orvane.example", "checkip.orvane.example",
                                               "route.orvane.example"}));
    EXPECT_EQ(settings.connectPorts[0], 6112u);
    EXPECT_EQ(settings.connectPorts[1], 80u);

    HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY, KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    ASSERT_TRUE(OsRegSetString(key, NET_DIAG_SETTING_ADAPTER_COMMAND, u"  /opt/x/ipdump  -a \t"));
    ASSERT_TRUE(OsRegSetString(key, NET_DIAG_SETTING_CONNECTIONS_COMMAND, u" \t "));
    ASSERT_TRUE(OsRegSetString(key, NET_DIAG_SETTING_AUTH_SERVER, u"127.0.0.1:7000"));
    ASSERT_TRUE(OsRegSetDword(key, NET_DIAG_SETTING_CONNECT_PORT, 7001));
    ASSERT_TRUE(OsRegSetDword(key, NET_DIAG_SETTING_CONNECT_PORT_2, 70000));
    NetDiagReadSettings(&settings);
    EXPECT_EQ(settings.commands[NET_DIAG_TEST_ADAPTERS], "/opt/x/ipdump  -a");
    EXPECT_EQ(NetDiagSplitCommand(settings.commands[NET_DIAG_TEST_ADAPTERS]),
              (std::vector<std::string>{"/opt/x/ipdump", "-a"}));
    EXPECT_EQ(settings.commands[NET_DIAG_TEST_CONNECTIONS], "ss -tn");
    EXPECT_EQ(settings.hosts[NET_DIAG_HOST_AUTH_SERVER], "127.0.0.1:7000");
    EXPECT_EQ(settings.connectPorts[0], 7001u);
    EXPECT_EQ(settings.connectPorts[1], 80u);
    OsRegCloseKey(key);
    OsRegDeleteKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY);
}

// The dialog units come from the dialog font as Windows takes them: the
// average width of the letters and the height of the font.
TEST(NetDiagDialogUnits, ComeFromTheDialogFont) {
    long baseX, baseY;
    DialogFontUnits(-NET_DIAG_FONT_HEIGHT, &baseX, &baseY);
    EXPECT_EQ(baseX, NET_DIAG_BASE_X);
    EXPECT_EQ(baseY, NET_DIAG_BASE_Y);
}

}  // namespace
