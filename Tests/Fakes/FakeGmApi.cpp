/*
 * Answers the in-game interface's calls: commands become lines in FakeCalls, while queries look up
 * containers that tests fill through accessor functions. Those containers are function-local
 * statics that nothing here clears, so entries stay from one test to the next until a test removes
 * them. Skill descriptions and start menu texts are derived from the ids asked for, which lets a
 * test work out the expected text. Window procedures end in FrameDefProc, except for the skill
 * bar's agent message, which is finished here.
 */
#include "Fakes/FakeGmApi.h"
#include "Fakes/FakeCalls.h"
#include "Ov/Ui/Game/Controls/GmContext.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmWindow.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr TextId TEXT_LITERAL = 8;

// %g drops trailing zeros and keeps six significant digits, so 75.0f is logged as "75" and 1.5f as
// "1.5".
void Call(const char* name, float value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%s %g", name, value);
    FakeCalls().push_back(text);
}

}  // namespace

std::map<u32, u32>& FakeGmApiMapLocationType() {
    static std::map<u32, u32> s_types;
    return s_types;
}

void GmSetCameraFov(float degrees) {
    Call("GmSetCameraFov", degrees);
}

void GmSetCameraRotateSpeed(float speed) {
    Call("GmSetCameraRotateSpeed", speed);
}

void GmApiSkillIconCacheAddRef() {
    FakeCalls().push_back("GmApiSkillIconCacheAddRef");
}

void GmApiSkillIconCacheRelease() {
    FakeCalls().push_back("GmApiSkillIconCacheRelease");
}

// A count of 0 gives a line that ends at the colon and never reads fileIds.
void GmApiSkillIconPreload(u32 count, const u32* fileIds) {
    std::string call = "GmApiSkillIconPreload " + std::to_string(count) + ":";
    for (u32 i = 0; i < count; ++i)
        call += " " + std::to_string(fileIds[i]);
    FakeCalls().push_back(call);
}

void GmApiSkillIconCacheTrim() {
    FakeCalls().push_back("GmApiSkillIconCacheTrim");
}

// Item 3 answers text id 990003, so each item has a text of its own without a table.
CodedString StartMenuItemGetText(u32 item) {
    return TextFromId(FAKE_START_MENU_TEXT_FIRST + item);
}

CodedString GmApiGetSkillDescription(u32 skillId, u32 concise) {
    FakeCalls().push_back("GmApiGetSkillDescription " + std::to_string(skillId) + " " + std::to_string(concise));
    const std::string text =
        "Description of skill " + std::to_string(skillId) + (concise ? " (concise)" : " (full)");
    // The text is plain ASCII, so widening it char by char gives correct UTF-16.
    const std::u16string wide(text.begin(), text.end());
    return TextFormat(TEXT_LITERAL, TEXT_PARAM_STR1, wide.c_str(), TEXT_PARAM_END);
}

// Yaw 0 puts the eye GM_CAMERA_DISTANCE short of the target along x, a quarter turn puts it short
// along y. Both points are at height 0, so the view is level.
void GmApiGetCameraPlacement(const Vec2& ground, float yaw, Vec3* eye, Vec3* target) {
    *target = {ground.x, ground.y, 0};
    *eye = {ground.x - GM_CAMERA_DISTANCE * std::cos(yaw), ground.y - GM_CAMERA_DISTANCE * std::sin(yaw), 0};
}

u32 GmApiGetMapLocationType(u32 mapId) {
    const auto found = FakeGmApiMapLocationType().find(mapId);
    return found == FakeGmApiMapLocationType().end() ? 0 : found->second;
}

std::set<u32>& FakeGmApiOwnPartyAgents() {
    static std::set<u32> s_agents;
    return s_agents;
}

std::set<u32>& FakeGmApiOwnPartyPlayers() {
    static std::set<u32> s_players;
    return s_players;
}

u32 GmApiIsOwnPartyAgent(u32 agent) {
    return FakeGmApiOwnPartyAgents().count(agent) ? 1 : 0;
}

u32 GmApiIsOwnPartyPlayer(u32 player) {
    return FakeGmApiOwnPartyPlayers().count(player) ? 1 : 0;
}

std::map<u32, u32>& FakeGmAgentInventories() {
    static std::map<u32, u32> s_inventories;
    return s_inventories;
}

u32 GmItemGetAgentInventory(u32 agent) {
    const auto found = FakeGmAgentInventories().find(agent);
    return found == FakeGmAgentInventories().end() ? 0 : found->second;
}

void GmGoldDlgOpen(FrameId, u32 code, TextId title, TextId prompt) {
    FakeCalls().push_back("GmGoldDlgOpen " + std::to_string(code) + " " + std::to_string(title) + " " +
                          std::to_string(prompt));
}

// The frame is left out of the line because its value is of no use in an expected text; the ids
// are printed in decimal.
void GmSplitDlgOpen(FrameId, u32 code, TextId title, TextId prompt, u32 item) {
    FakeCalls().push_back("GmSplitDlgOpen " + std::to_string(code) + " " + std::to_string(title) + " " +
                          std::to_string(prompt) + " " + std::to_string(item));
}

void GmItemMove(u32 item, u32 quantity, u32 bag, u32 slot) {
    FakeCalls().push_back("GmItemMove " + std::to_string(item) + " " + std::to_string(quantity) + " " +
                          std::to_string(bag) + " " + std::to_string(slot));
}

void GmItemEquip(u32 item, u32 agent) {
    FakeCalls().push_back("GmItemEquip " + std::to_string(item) + " " + std::to_string(agent));
}

// Frame classes of the in-game windows that code linked beside the fake
// names but no test of the fake creates: plain frames.
int GmCtlColorPickProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}
int GmCtlItemImageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

// The player's skill bar: a plain frame that writes down its style and the
// agent it is told ("GmSkBarProc create 0xE000", "GmSkBarProc agent 5").
int GmSkBarProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    char line[48];
    // Creation is logged and then still goes on to FrameDefProc, so the frame is set up as usual;
    // the agent message returns 0 without getting there.
    if (hdr->msgId == FRAME_MSG_CREATE) {
        std::snprintf(line, sizeof(line), "GmSkBarProc create 0x%X", hdr->styles);
        FakeCalls().push_back(line);
    } else if (hdr->msgId == SKILL_BAR_MSG_SET_AGENT) {
        // The agent is carried in the pointer value itself, so msg is cast to a number here and
        // must not be dereferenced.
        std::snprintf(line, sizeof(line), "GmSkBarProc agent %u", (u32)(unsigned_ptr)msg);
        FakeCalls().push_back(line);
        return 0;
    }
    return FrameDefProc(hdr, msg, out);
}
const GmWindowRow g_gmSkBarWindowRow = [] {
    GmWindowRow row = GmWindowHudRow(GM_WINDOW_SKILL_BAR, "GM_WINDOW_SKILL_BAR", u"SkillBar", 0xC000, GmSkBarProc,
                                     745, 0, GM_WINDOW_PLAYING | GM_WINDOW_NOT_MOBILE);
    row.outpostStyle = 0x2000;
    // This has to be the message GmSkBarProc tests for, or agents sent by way of the row would not
    // be logged.
    row.agentMessage = SKILL_BAR_MSG_SET_AGENT;
    return row;
}();

FakeGmStartMenu& FakeGmApiStartMenu() {
    static FakeGmStartMenu s_menu;
    return s_menu;
}

// Walks the items of one key action: *index is the position to read and moves on by one with each
// item found. With items 4 and 9 and *index starting at 0, the calls answer 4, then 9, then
// START_MENU_ITEMS with *index left at 2. An action without items ends at once in the same way.
u32 StartMenuItemFromKey(u32 keyAction, u32* index) {
    const auto found = FakeGmApiStartMenu().items.find(keyAction);
    if (found == FakeGmApiStartMenu().items.end() || *index >= found->second.size())
        return START_MENU_ITEMS;
    return found->second[(*index)++];
}

bool StartMenuItemIsUsable(u32 item) {
    return FakeGmApiStartMenu().usable.count(item) != 0;
}

// The desktop icons' calls go to FakeCalls ("StartMenuIconMove 3 130 100 200");
// every icon counts as shown.
bool StartMenuIconIsShown(u32) {
    return true;
}

void StartMenuIconCreate(u32 item, FrameId, u32 childCode) {
    FakeCalls().push_back("StartMenuIconCreate " + std::to_string(item) + " " + std::to_string(childCode));
}

// The casts drop any fraction, so a point at 100.9 is logged as 100.
void StartMenuIconMove(u32 item, FrameId, u32 childCode, FramePoint point) {
    FakeCalls().push_back("StartMenuIconMove " + std::to_string(item) + " " + std::to_string(childCode) + " " +
                          std::to_string((int)point.x) + " " + std::to_string((int)point.y));
}

void StartMenuIconRemove(u32 item, FrameId, u32 childCode) {
    FakeCalls().push_back("StartMenuIconRemove " + std::to_string(item) + " " + std::to_string(childCode));
}
