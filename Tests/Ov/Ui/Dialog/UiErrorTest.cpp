// The error texts by kind and code, spelt out by the fake text engine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Base/Rtl/RtlTime.h"
#include "Fakes/FakeMissionCli.h"
#include "FrInputFixture.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Dialog/UiDialog.h"

namespace {

// A plain text as the fake engine codes it: the character U+0100 and then the id in decimal
// digits. The digits are joined at run time; written on in the same literal they would become part
// of the hex escape.
std::u16string Id(u32 id) {
    const std::string digits = std::to_string(id);
    return u"\x100" + std::u16string(digits.begin(), digits.end());
}

// In the expected text a bracket holds a parameter as number and value: 1 a number, 7 a plain
// string, 10 to 12 nested coded texts. The code is what UiErrorGetText must write through its
// pointer, which can differ from the record's.
struct TextCase {
    const char* what;
    u32 kind;
    UiErrorRecord record;
    std::u16string text;
    u32 code;
};

// Sets the code alone; the other helpers start from it and fill in the fields that their code
// reads.
UiErrorRecord Rec(u32 code) {
    UiErrorRecord r;
    r.code = code;
    return r;
}

// The length is given in minutes, though the texts show hours.
UiErrorRecord Ban(u32 minutes, u32 type) {
    UiErrorRecord r = Rec(45);
    r.banMinutes = minutes;
    r.banType = type;
    return r;
}

// Some codes are reported joined with the sub-code, as code * 10000 + sub-code: 175 and 1049 give
// 1751049. Code 173 with the same sub-code stays 173.
UiErrorRecord Portal(u32 code, u32 sub) {
    UiErrorRecord r = Rec(code);
    r.subCode = sub;
    return r;
}

// Bytes 4 to 7 become 127.0.0.1. The port in bytes 2 and 3 is not set, which is why the expected
// text ends in ":0".
UiErrorRecord Territory(i32 territory, bool address) {
    UiErrorRecord r = Rec(8);
    r.territory = territory;
    if (address)
        r.address[4] = 127, r.address[7] = 1;
    return r;
}

// The outer two values are signed and the inner two unsigned, so -3 must come out as -3. With the
// first and last both 0 the expected text has no diagnostics.
UiErrorRecord Diag(i16 a, u16 b, u16 c, i16 d) {
    UiErrorRecord r = Rec(18);
    r.diag0 = a, r.diag1 = b, r.diag2 = c, r.diag3 = d;
    return r;
}

// The preferences live on the frame system's context.
class UiErrorText : public frtest::FrInput {
protected:
    // The time context is set before the preferences start. The mission client is emptied so that
    // no current server slips into a text.
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        FakeMissionCliGet() = {};
    }
};

TEST_F(UiErrorText, ByKindAndCode) {
    PrefSetFlag(PREF_FLAG_HIDE_ACCOUNT_NAME, 0);
    UiErrorRecord named = Rec(25);
    named.name = u"Ann";
    // Ban hours are rounded up: 1 minute gives 1, 120 give 2 and 525540 give exactly 8759. One
    // minute more makes 8760, the hours of 365 days, and the ban is then worded as permanent.
    const TextCase cases[] = {
        {"generic group", 0, Rec(3), Id(1262), 3},
        {"own text", 0, Rec(116), Id(1288), 116},
        {"unknown code", 0, Rec(9999), Id(1272), 9999},
        {"nested parameter", 0, Rec(128), Id(81872) + u"[10:" + Id(81862) + u"]", 128},
        {"one minute is one hour", 14, Ban(1, 1), Id(1319) + u"[1:1]", 45},
        {"8759 hours still timed", 14, Ban(525540, 5), Id(1318) + u"[1:8759]", 45},
        {"one more minute permanent", 14, Ban(525541, 5), Id(1309), 45},
        {"permanent other type", 14, Ban(600000, 99), Id(1310), 45},
        {"ban without minutes", 14, Ban(0, 5), Id(1271), 45},
        {"ban type 25", 14, Ban(120, 25), Id(79423) + u"[10:" + Id(81877) + u"][1:2]", 45},
        {"diagnostics", 14, Diag(-3, 12, 7, 0), Id(1280) + Id(8) + u"[7:\n\n[-3:12:7:0]]", 18},
        {"no diagnostics", 14, Diag(0, 12, 7, 0), Id(1280), 18},
        {"territory", 14, Territory(2, false), Id(1295) + u"[10:" + Id(5002) + u"][11:" + Id(17) + u"]", 8},
        {"territory shows the address once", 14, Territory(2, true),
         Id(1296) + u"[10:" + Id(5002) + u"][11:" + Id(8) + u"[7:127.0.0.1:0]][12:" + Id(17) + u"]", 8},
        {"generic then address", 30, Territory(2, true), Id(1241) + u"[10:" + Id(1272) + u"][11:" + Id(8) +
                                                             u"[7:127.0.0.1:0]]", 8},
        {"portal sub-code text", 55, Portal(175, 1049), Id(39424), 1751049},
        {"portal sub-code without text", 55, Portal(175, 1050), Id(1272), 1751050},
        {"portal 179 high run", 59, Portal(179, 1346), Id(81472), 1791346},
        {"portal 173", 55, Portal(173, 1049), Id(40825), 173},
        {"portal other", 55, Portal(5, 0), Id(1258), 5},
        {"creation name", 37, named, Id(1273) + u"[7:Ann]", 25},
        {"store-only code in creation", 37, [] { UiErrorRecord r = Rec(232); return r; }(), Id(1272), 232},
    };
    for (const TextCase& c : cases) {
        // Zeroed for each case, so a code left unwritten cannot pass with the value of the case
        // before.
        u32 code = 0;
        EXPECT_EQ(std::u16string(UiErrorGetText(c.kind, c.record, &code)), c.text) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
    }
}

TEST_F(UiErrorText, HiddenAccountName) {
    UiErrorRecord r = Rec(21);
    r.accountName = u"player@example";
    u32 code = 0;
    // The same record is worded twice with only the preference changed, so the setting has to be
    // read at each call. The mask is eight stars, whatever the 14 characters of this name.
    PrefSetFlag(PREF_FLAG_HIDE_ACCOUNT_NAME, 1);
    EXPECT_EQ(std::u16string(UiErrorGetText(14, r, &code)), Id(1277) + u"[7:********]");
    PrefSetFlag(PREF_FLAG_HIDE_ACCOUNT_NAME, 0);
    EXPECT_EQ(std::u16string(UiErrorGetText(14, r, &code)), Id(1277) + u"[7:player@example]");
}

TEST_F(UiErrorText, AddressesAppended) {
    // An IPv4 socket address: family 2, then the port with its high byte first, 0x1F90 = 8080,
    // then 127.0.0.1. The second one differs only in its port, 8081, which is enough to count as
    // another server.
    u8 a[24] = {2, 0, 0x1F, 0x90, 127, 0, 0, 1};
    u8 b[24] = {2, 0, 0x1F, 0x91, 127, 0, 0, 1};
    const std::u16string text = Id(1257);
    EXPECT_EQ(std::u16string(UiErrorAppendAddress(7, nullptr, nullptr, text.c_str())), text);
    const std::u16string one = UiErrorAppendAddress(7, a, a, text.c_str());
    // rfind from position 0 that returns 0 means "starts with", so only the outer text is checked
    // here and not its parameters.
    EXPECT_EQ(one.rfind(Id(1241), 0), 0u) << "same address shown once";
    const std::u16string two = UiErrorAppendAddress(7, a, b, text.c_str());
    EXPECT_EQ(two.rfind(Id(38864), 0), 0u) << "a different current server is shown too";
    const std::u16string other = UiErrorAppendAddress(5, a, b, text.c_str());
    EXPECT_EQ(other.rfind(Id(1241), 0), 0u) << "only code 7 adds the current server";
}

// Code 7's box names the game server the client talks to now, beside the
// record's own address when that is another one.
TEST_F(UiErrorText, CodeSevenNamesTheCurrentServer) {
    const u8 current[24] = {2, 0, 0x1F, 0x90, 127, 0, 0, 1};
    const u8 other[24] = {2, 0, 0x1F, 0x91, 127, 0, 0, 1};
    const std::u16string currentText = Id(8) + u"[7:127.0.0.1:8080]";
    const std::u16string otherText = Id(8) + u"[7:127.0.0.1:8081]";
    // A null recordAddress leaves the record's address as Rec made it, and serverKnown decides
    // whether the mission client has a server.
    struct Case {
        const char* what;
        u32 kind, code;
        const u8* recordAddress;
        bool serverKnown;
        std::u16string text;
    };
    const Case cases[] = {
        {"no server known, no address", 30, 7, nullptr, false, Id(1257)},
        {"the current server only", 30, 7, nullptr, true, Id(1241) + u"[10:" + Id(1257) + u"][11:" + currentText + u"]"},
        {"the same address once", 30, 7, current, true, Id(1241) + u"[10:" + Id(1257) + u"][11:" + currentText + u"]"},
        {"two addresses", 30, 7, other, true,
         Id(38864) + u"[10:" + Id(1257) + u"][11:" + otherText + u"][12:" + currentText + u"]"},
        {"another code keeps the record's", 30, 5, other, true,
         Id(1241) + u"[10:" + Id(1258) + u"][11:" + otherText + u"]"},
        {"a portal code 7", 55, 7, nullptr, true, Id(1241) + u"[10:" + Id(1257) + u"][11:" + currentText + u"]"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, or the server of one case would still be known in the next.
        FakeMissionCliGet() = {};
        if (c.serverKnown)
            std::memcpy(FakeMissionCliGet().serverAddress, current, sizeof(current));
        UiErrorRecord record = Rec(c.code);
        if (c.recordAddress)
            std::memcpy(record.address, c.recordAddress, sizeof(record.address));
        u32 code = 0;
        // Compared as strings, by content; the code written beside the text is not checked here.
        EXPECT_EQ(std::u16string(UiErrorGetText(c.kind, record, &code)), c.text) << c.what;
    }
}

}  // namespace
