// The Steam platform link on the scripted platform: its absence, the id it
// logs, the web ticket and its net events, the Steam Deck, the floating
// keyboard as input provider and the platform's texts.
#include "Base/Os/OsInput.h"
#include "Base/Rtl/RtlProp.h"
#include "Fakes/FakeSteam.h"
#include "GcNet.h"
#include "GcPlatformAbsent.h"
#include "GcTestFixture.h"

namespace {

class GcPlatformTest : public GcFixture {
protected:
    void SetUp() override {
        GcFixture::SetUp();
        FakeSteamGet() = {};
    }
    void TearDown() override {
        GcPlatformShutdown();
        GcFixture::TearDown();
    }
    // The platform up with the network client's report procedure.
    void Start() {
        FakeSteamGet().initResult = true;
        bool needsElevation = true;
        ASSERT_TRUE(GcPlatformInitialize(&needsElevation, GcNetOnPlatformReport, nullptr));
        EXPECT_FALSE(needsElevation);
        Events().clear();
    }
    // The results of the ticket events posted since the last look.
    std::vector<u32> TicketResults() {
        std::vector<u32> results;
        for (const NetEvent& event : Events()) {
            EXPECT_EQ(event.type, (u32)NET_EVENT_STEAM_TICKET);
            results.push_back(event.As<u32>());
        }
        Events().clear();
        return results;
    }
};

TEST_F(GcPlatformTest, AbsentPlatformAnswersThatThereIsNone) {
    FakeSteamGet().steamDeck = true;
    GcExpectNoPlatform(GcNetOnPlatformReport);
    EXPECT_TRUE(Logged(u"Failed to initialize Steam - OV probably not launched from Steam"));
    EXPECT_EQ(FakeSteamCallCount(), 1u);  // nothing asked of the platform after its refusal
    EXPECT_DEATH(NetGameClientSteamRequestTicket(), "s_steamManager");
}

TEST_F(GcPlatformTest, IdLogLineNamesTheAccountType) {
    const struct {
        u32 type;
        const char16_t* letter;
    } cases[] = {{1, u"U"}, {3, u"G"}, {4, u"A"}, {7, u"g"}, {10, u"a"}, {5, u"?"}, {0, u"?"}, {15, u"?"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const u64 id = 1ull << 56 | (u64)c.type << 52 | 1ull << 32 | 12345;
        FakeSteamGet() = {};
        FakeSteamGet().steamId = id;
        FakeSteamGet().persona = "Tester";
        FakeSteamGet().appId = 480;
        Start();
        const std::string decimal = std::to_string(id);
        EXPECT_EQ(GcPlatformGetSteamIdText(), decimal);
        const std::u16string wide(decimal.begin(), decimal.end());
        EXPECT_TRUE(Logged(u"Steam Account Id [" + std::u16string(c.letter) + u":1:12345] (" + wide + u")"));
        EXPECT_TRUE(Logged(u"User Tester; Steam App Id 480"));
        GcPlatformShutdown();
        EXPECT_STREQ(GcPlatformGetSteamIdText(), "");
    }
    EXPECT_EQ(FakeSteamGet().versions,
              (std::vector<std::string>{"SteamUser023", "SteamFriends017", "SteamUtils010",
                                        "STEAMAPPS_INTERFACE_VERSION008"}));
    EXPECT_FALSE(FakeSteamGet().running);
    EXPECT_TRUE(FakeSteamGet().callbacks.empty());
}

TEST_F(GcPlatformTest, TicketAnswersOnlyTheCurrentRequest) {
    Start();
    NetGameClientSteamRequestTicket();
    EXPECT_EQ(FakeSteamGet().identities, std::vector<std::string>{"auth"});
    EXPECT_TRUE(TicketResults().empty());
    FakeSteamDeliverTicket(1, STEAM_RESULT_OK, {0x00, 0xAB, 0x0F, 0x90});
    EXPECT_EQ(TicketResults(), std::vector<u32>{NET_SUCCESS});
    EXPECT_STREQ(GcPlatformGetTicket(), "00ab0f90");

    // A new request cancels the old ticket; the old one's late answer is ignored.
    NetGameClientSteamRequestTicket();
    EXPECT_EQ(FakeSteamGet().cancelled, std::vector<u32>{1});
    EXPECT_EQ(GcPlatformGetTicket(), nullptr);
    FakeSteamDeliverTicket(1, STEAM_RESULT_OK, {0x11});
    EXPECT_TRUE(TicketResults().empty());
    EXPECT_EQ(GcPlatformGetTicket(), nullptr);
    FakeSteamDeliverTicket(2, 2, {0x11});
    EXPECT_EQ(TicketResults(), std::vector<u32>{NET_ERR_STEAM_NO_TICKET});
    EXPECT_EQ(GcPlatformGetTicket(), nullptr);
    EXPECT_DEATH(NetGameClientSteamLinkPrompt(), "authToken");

    // No ticket can be made: reported at once.
    FakeSteamGet().nextTicket = 0;
    NetGameClientSteamRequestTicket();
    EXPECT_EQ(TicketResults(), std::vector<u32>{NET_ERR_STEAM_NO_TICKET});

    FakeSteamGet().nextTicket = 7;
    NetGameClientSteamRequestTicket();
    FakeSteamDeliverTicket(7, STEAM_RESULT_OK, {0xFF});
    EXPECT_EQ(TicketResults(), std::vector<u32>{NET_SUCCESS});
    NetGameClientSteamLinkPrompt();
    ASSERT_EQ(EventTypes(), std::vector<u32>{NET_EVENT_STEAM_LINK_PROMPT});
    EXPECT_EQ(Events()[0].bytes.size(), 28u);
    EXPECT_EQ(Events()[0].As<u32>(), (u32)NET_ERR_STEAM_LINK);
    Events().clear();
    NetGameClientSteamCancelTicket();
    EXPECT_EQ(FakeSteamGet().cancelled.back(), 7u);
    EXPECT_EQ(GcPlatformGetTicket(), nullptr);
}

TEST_F(GcPlatformTest, SteamDeckAndMachineInfo) {
    FakeSteamGet().steamDeck = true;
    Start();
    EXPECT_TRUE(GcPlatformIsSteamDeck());
    GcPlatformInfo info;
    GcPlatformGetInfo(&info);
    EXPECT_STREQ(info.platformName, "Steam Deck");
    const std::u16string shortName(ProgramGetShortName());
    EXPECT_EQ(info.userAgent, std::string(shortName.begin(), shortName.end()) + "/" +
                                  std::to_string(ProgramGetBuild()) + ".0 (Linux)");
    EXPECT_GT(info.processors, 0u);
}

// The floating keyboard serves the input layer only in Big Picture mode.
TEST_F(GcPlatformTest, FloatingKeyboardAsInputProvider) {
    const float rect[4] = {10.5f, 20, 110, 70};
    Start();
    EXPECT_EQ(OsInputOskShow(rect), 0);
    GcPlatformShutdown();
    FakeSteamGet().bigPicture = true;
    Start();
    EXPECT_NE(OsInputOskShow(rect), 0);
    EXPECT_NE(OsInputOskShow(rect), 0);
    EXPECT_EQ(FakeSteamGet().calls["SteamUtilsShowFloatingGamepadTextInput"], 1u);
    EXPECT_EQ(std::vector<i32>(FakeSteamGet().keyboardRect, FakeSteamGet().keyboardRect + 4),
              (std::vector<i32>{10, 20, 100, 50}));
    // Dismissed by the player: shown again on the next request, and no net event.
    FakeSteamDismissKeyboard();
    EXPECT_TRUE(Events().empty());
    OsInputOskShow(rect);
    EXPECT_EQ(FakeSteamGet().calls["SteamUtilsShowFloatingGamepadTextInput"], 2u);
    OsInputOskHide();
    OsInputOskHide();
    EXPECT_EQ(FakeSteamGet().calls["SteamUtilsDismissFloatingGamepadTextInput"], 1u);
    OsInputRunProviderCallbacks([](const OsMsg*, void*) {}, nullptr);
    EXPECT_EQ(FakeSteamGet().calls["SteamApiRunCallbacks"], 1u);
    GcPlatformShutdown();
    FakeSteamGet().calls.clear();
    EXPECT_EQ(OsInputOskShow(rect), 0);
    EXPECT_EQ(FakeSteamCallCount(), 0u);
}

TEST_F(GcPlatformTest, TextsOfThePlatformsMessages) {
    const TextId ids[GC_PLATFORM_TEXTS] = {0, 79626, 79624, 79627, 79628, 79629, 79630, 79631, 79632, 79625};
    EXPECT_EQ(std::u16string(GcPlatformGetText(0)), u"");
    for (u32 code = 1; code < GC_PLATFORM_TEXTS; ++code) {
        const std::string id = std::to_string(ids[code]);
        EXPECT_EQ(std::u16string(GcPlatformGetText(code)), u"\x100" + std::u16string(id.begin(), id.end())) << code;
        // The account screens read the same texts through the client's interface.
        EXPECT_EQ(std::u16string(NetGameClientPlatformString(code)), std::u16string(GcPlatformGetText(code))) << code;
    }
    EXPECT_DEATH(GcPlatformGetText(GC_PLATFORM_TEXTS), "No valid case for switch variable 'string'");
}

}  // namespace
