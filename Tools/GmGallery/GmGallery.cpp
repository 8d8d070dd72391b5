/*
 * Builds two demonstration screens of game controls, the gallery page and the kit page, and makes
 * the font and string files their texts come from. Each page function creates a backdrop filling
 * the parent and hands rectangles to the panel functions, which create a titled panel and place
 * controls in its client space, with y growing upward from the bottom edge. GmGalleryDefineText
 * has to run before either page, as it defines the text styles and registers the files. Both pages
 * draw frame codes from one shared counter, restarted at the top of each, and the kit page's
 * backdrop is remembered so that its dialog can be replaced later.
 */
#include "Tools/GmGallery/GmGallery.h"

#include <array>
#include <cmath>
#include <map>

#include "Engine/Controls/Controls.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Frames/UiFrames.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Doll/GmDoll.h"
#include "Ov/Ui/UiTuning.h"
#include "Tools/DataSet/DataSet.h"
#include "Tools/FontRange/FontRange.h"
#include "Tools/StringFile/StringFile.h"
#include "Tools/UiData/UiData.h"

namespace {

constexpr float MARGIN = 24;
constexpr float GAP = 16;
constexpr float INSET = 12;  // from a panel's client edge to its content
constexpr float TITLE_H = 22;
constexpr u32 BACKDROP_COLOR = 0xFF12151B;
constexpr u32 TITLE_COLOR = 0xFFE8D7A8;
constexpr u32 TITLE_STYLE = 0;
constexpr u32 LABEL_STYLE = 1;
// The cell height in pixels, used both to render the glyph records and to define the font over
// them; the two must agree.
constexpr u32 TITLE_CELL = 16;
// Both ends are included, while FontRangeMake takes an end one past the last character.
constexpr FrameFontRange PRINTABLE = {0x20, 0x7E};
constexpr const char* TITLE_FACE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr u32 TYPED = GM_CTL_SKILL_IMAGE_STYLE_TYPED;

// Skills of the table by their kind: the first ten pair a plain and an elite
// skill of each frame kind, then come attacks and the rest.
constexpr u32 SKILL_ENCHANTMENT = 3, SKILL_SPECIAL_ELITE = 2, SKILL_WEAPON_SPELL = 5, SKILL_HEX = 7, SKILL_SPELL = 9,
              SKILL_SPELL_ELITE = 10, SKILL_OFF_ATTACK = 12;

const GuildCape CAPES[] = {
    {{0x1E, 0, 0, 1, 0, 0, 0}},
    {{0x6C, 0, 0, 2, 0, 0, 0}},
    {{0x34, 0, 0, 3, 0, 0, 0}},
    {{0x52, 0, 0, 4, 0, 0, 0}},
};
// Each entry points into CAPES, and the tabard controls are created with the entry's address, so
// both tables stay at namespace scope. The last entry has no cape data.
const UiTabardCape TABARDS[] = {{1, &CAPES[0]}, {2, &CAPES[1]}, {3, &CAPES[2]}, {4, &CAPES[3]}, {5, nullptr}};

// The code the next frame gets. It goes up with each frame made through Make or Panel, so codes
// follow creation order, and moving a call renumbers the frames after it.
u32 s_code;

// Fills the frame with one plain quad when the draw message includes the lowest layer bit; other
// messages and layers go to FrameDefProc.
int BackdropProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_DRAW && (((const FrameMsgDraw*)msg)->layers & 1)) {
        const auto& draw = *(const FrameMsgDraw*)msg;
        HGrMaterial material = GrMaterialCreateColor(&BACKDROP_COLOR, 0x20003E0, 0);
        FrameContentAddQuad(hdr->frameId, {0, 0, draw.width, draw.height}, material, {1, 1}, {0, 0}, 0, nullptr);
        // A new material is created on each such draw, so its handle is closed here or one more
        // would stay open every time.
        HandleClose(material);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// pos is the lower left corner in the parent's space. param is passed on during creation only,
// which lets callers give the address of a local struct if the control reads it then.
FrameId Make(FrameId parent, u32 styles, FrameProc proc, void* param, FramePoint pos, FramePoint dims) {
    const FrameId id = FrameCreate(parent, styles, s_code++, proc, param, nullptr);
    FramePlace(id, pos, dims);
    return id;
}

// A titled panel; dims becomes its client area's size, inside the chrome.
// Content starts INSET from the client edges, the title's height lower at
// the top.
FrameId Panel(FrameId parent, const char16_t* title, FramePoint pos, FramePoint* clientDims) {
    const FrameId panel = FrameCreate(parent, 0, s_code++, FrameDefProc, nullptr, nullptr);
    // The chrome is put on before the insets are read, so that they include its borders.
    FrameSubclass(panel, UiCtlDlgProc, 0);
    FramePlace(panel, pos, *clientDims);
    // clientDims comes in as the outer size and leaves as the inner one: with insets of 10 on each
    // side, 420 x 140 would become 400 x 120.
    const FrameRect insets = FrameGetInsets(panel);
    *clientDims = {clientDims->x - insets.left - insets.right, clientDims->y - insets.bottom - insets.top};
    const FramePoint dims = *clientDims;
    // The title spans 28 to 6 below the client's top edge. Content starts at INSET + TITLE_H = 34
    // below it, which leaves 6 between them.
    const FrameId text = Make(panel, CTLTEXT_STYLE_SINGLELINE | CTLTEXT_STYLE_CENTER_V, CtlTextProc, nullptr,
                              {INSET, dims.y - INSET / 2 - TITLE_H}, {dims.x - 2 * INSET, TITLE_H});
    FrameSendMessage(text, CTLTEXT_MSG_SET_LITERAL, title, nullptr);
    return panel;
}

// Carries a plain number in the message's pointer argument. Messages that take a struct or a text
// go through FrameSendMessage with a real address instead.
void Send(FrameId id, u32 msg, u32 value) {
    FrameSendMessage(id, msg, (const void*)(unsigned_ptr)value, nullptr);
}

// The skill arrives by message after creation, not as a create parameter; 0 stands for a slot
// without a skill.
FrameId Skill(FrameId parent, u32 styles, u32 skill, FramePoint pos, float size) {
    const FrameId id = Make(parent, styles, Controls::SkillImage::FrameProc, nullptr, pos, {size, size});
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SKILL, skill);
    return id;
}

// The whole table in a row, the way a skill list shows it, and under it a
// skill bar in the states a fight brings.
void SkillPanel(FrameId parent, FramePoint pos, FramePoint dims) {
    // dims is this function's own copy, so Panel can turn it into the client size without touching
    // the caller's; the other panel functions do the same.
    const FrameId panel = Panel(parent, u"Skills", pos, &dims);
    constexpr float SIZE = 52, STEP = 58;
    // The last image adds its size, not a step: 58 * 19 + 52 = 1154 for 20 skills. Half of what
    // remains goes to the left, which centres the row.
    const float rowWidth = STEP * (GM_GALLERY_SKILLS - 1) + SIZE;
    const float left = (dims.x - rowWidth) / 2;
    for (u32 i = 0; i < GM_GALLERY_SKILLS; ++i)
        Skill(panel, TYPED, i + 1, {left + STEP * (float)i, dims.y - INSET - TITLE_H - SIZE}, SIZE);

    constexpr float BAR = 72, BAR_STEP = 84;
    // Eight slots take 84 * 7 + 72 = 660; a client 1200 wide would put the first at 270.
    const float barLeft = (dims.x - (BAR_STEP * 7 + BAR)) / 2;
    float x = barLeft;
    // Each call hands out the current slot and moves on by one, so the order of the statements
    // below is the order of the slots from left to right.
    const auto next = [&] {
        const FramePoint at = {x, INSET};
        x += BAR_STEP;
        return at;
    };
    const FrameId charged = Skill(panel, TYPED, SKILL_HEX, next(), BAR);
    const GmCtlSkillImageCharge half = {1, 2};
    FrameSendMessage(charged, GM_CTL_SKILL_IMAGE_MSG_CHARGE, &half, nullptr);
    const FrameId recharging = Skill(panel, TYPED, SKILL_ENCHANTMENT, next(), BAR);
    const GmCtlSkillImageTime recharge = {5.016f, 10};
    FrameSendMessage(recharging, GM_CTL_SKILL_IMAGE_MSG_RECHARGE, &recharge, nullptr);
    Send(Skill(panel, TYPED, SKILL_SPECIAL_ELITE, next(), BAR), GM_CTL_SKILL_IMAGE_MSG_NOT_ALLOWED, 1);
    Send(Skill(panel, TYPED, SKILL_SPELL, next(), BAR), GM_CTL_SKILL_IMAGE_MSG_DESATURATED, 1);
    Send(Skill(panel, TYPED, SKILL_OFF_ATTACK, next(), BAR), GM_CTL_SKILL_IMAGE_MSG_SELECTED, 1);
    const FrameId lasting = Skill(panel, TYPED, SKILL_WEAPON_SPELL, next(), BAR);
    const GmCtlSkillImageTime duration = {6, 10};
    FrameSendMessage(lasting, GM_CTL_SKILL_IMAGE_MSG_DURATION, &duration, nullptr);
    Send(Skill(panel, TYPED, SKILL_SPELL_ELITE, next(), BAR), GM_CTL_SKILL_IMAGE_MSG_HOVER, 1);
    Skill(panel, TYPED, 0, next(), BAR);

    // Beside them the skill bars themselves, the player's and a hero's, in
    // one row each with their backing.
    constexpr float SLOT = 28;
    const float barW = GM_SKILL_BAR_HOTKEYS * SLOT;
    // Centres the low bars on the tall slots beside them: 12 + (72 - 28) / 2 = 34.
    const float barY = INSET + (BAR - SLOT) / 2;
    // The free strip between the inset and the first slot. The eight slots are centred, so the
    // strip on their right is equally wide and the hero's bar mirrors the player's.
    const float sideW = barLeft - INSET;
    const struct {
        u32 agent;
        float x;
    } bars[] = {{GM_GALLERY_PLAYER_AGENT, INSET + (sideW - barW) / 2},
                {GM_GALLERY_HERO_AGENT, dims.x - INSET - sideW + (sideW - barW) / 2}};
    for (const auto& bar : bars) {
        const FrameId id = Make(panel, SKILL_SLOT_STYLE_USABLE | SKILL_BAR_STYLE_BACKGROUND | SKILL_BAR_STYLE_SINGLE_ROW,
                                GmSkBarProc, nullptr, {bar.x, barY}, {barW, SLOT});
        FrameSendMessage(id, SKILL_BAR_MSG_SET_AGENT, (const void*)(unsigned_ptr)bar.agent, nullptr);
    }
}

// Badge rows, full and compact, over list rows in each selection look.
void ListPanel(FrameId parent, FramePoint pos, FramePoint dims) {
    const FrameId panel = Panel(parent, u"Lists and badges", pos, &dims);
    constexpr float BADGES_W = 192, BADGES_H = 64;
    // The bottom edge of the full badge row, 12 + 22 + 16 + 64 = 114 below the client's top.
    const float badgesY = dims.y - INSET - TITLE_H - GAP - BADGES_H;
    Make(panel, 0, GmCtlBadgeListProc, (void*)0x7, {INSET, badgesY}, {BADGES_W, BADGES_H});
    // Created with the same value as the full row, at half its width and height. The 64 / 4 = 16
    // added to y centres its 32 rows on the other's 64.
    const FrameId compact = Make(panel, 0, GmCtlBadgeListProc, (void*)0x7,
                                 {INSET + BADGES_W + 2 * GAP, badgesY + BADGES_H / 4}, {BADGES_W / 2, BADGES_H / 2});
    Send(compact, GM_CTL_BADGE_MSG_SET_COMPACT, 1);

    // A list of skills, as a skill list shows them: plain, hovered, selected,
    // both, plain.
    constexpr float ROW_H = 36, ROW_STEP = 42, ICON = 32;
    // Each pair is highlighted, then selected. looks and skills are read with the same index, so
    // both need an entry for each of the five rows.
    const bool looks[][2] = {{false, false}, {true, false}, {false, true}, {true, true}, {false, false}};
    const u32 skills[] = {3, 7, 9, 11, 18};
    const float rowWidth = dims.x - 2 * INSET;
    // y is a row's bottom edge. The first row's top lies 2 * GAP = 32 under the badges, and each
    // step down of 42 leaves 6 between rows 36 high.
    float y = badgesY - 2 * GAP - ROW_H;
    for (u32 i = 0; i < 5; ++i) {
        const FrameId row = Make(panel, 0, GmCtlSelectionProc, nullptr, {INSET, y}, {rowWidth, ROW_H});
        Send(row, GM_CTL_SELECTION_MSG_SET_HIGHLIGHTED, looks[i][0]);
        Send(row, GM_CTL_SELECTION_MSG_SET_SELECTED, looks[i][1]);
        // The icon is a child of the panel, not of the row, so the row's position is added by
        // hand; (36 - 32) / 2 = 2 keeps it centred in the row's height.
        Skill(panel, TYPED, skills[i], {INSET + (ROW_H - ICON) / 2, y + (ROW_H - ICON) / 2}, ICON);
        y -= ROW_STEP;
    }
}

// The stick at rest and pushed up and to the right.
void StickPanel(FrameId parent, FramePoint pos, FramePoint dims) {
    const FrameId panel = Panel(parent, u"Joystick", pos, &dims);
    constexpr float SIZE = GM_CTL_JOYSTICK_STICK_SIZE;
    const float x = (dims.x - SIZE) / 2;
    // Two sticks leave three equal gaps: below, between and above them, within the insets and
    // under the title.
    const float space = (dims.y - 2 * INSET - TITLE_H - 2 * SIZE) / 3;
    // The upper stick comes first and the lower one second. pushed keeps the frame made last, so
    // the move further down reaches the lower stick only.
    const float ys[2] = {INSET + 2 * space + SIZE, INSET + space};
    FrameId pushed = 0;
    for (float y : ys) {
        // The stick springs back to its centre, given in the panel's space.
        const GmCtlJoystickStickCreate create = {{x + SIZE / 2, y + SIZE / 2}, nullptr};
        pushed = Make(panel, 0, GmCtlVirtualJoystickStickProc, (void*)&create, {x, y}, {SIZE, SIZE});
    }
    // The event is zeroed first, so fields other than the position are 0. Positive x and y push
    // right and up.
    FrameMouseEvent move = {};
    move.x = 9;
    move.y = 12;
    FrameSendMessage(pushed, GM_CTL_STICK_MSG_MOVE, &move, nullptr);
}

// Guild capes, plain and under the cloth (the last the default cape at low
// resolution), in a row beside the home coast's chart.
void GuildPanel(FrameId parent, FramePoint pos, FramePoint dims) {
    const FrameId panel = Panel(parent, u"Guilds and maps", pos, &dims);
    const float room = dims.y - TITLE_H - 2 * INSET;
    // The map is a square of at most 208, or as large as the height under the title allows in a
    // lower panel.
    const float map = std::fmin(208.0f, room);
    const float mapX = dims.x - INSET - map;
    Make(panel, UI_MAP_IMAGE_STYLE_NO_CAPTION, UiMapImageProc, (void*)0, {mapX, INSET + (room - map) / 2}, {map, map});

    constexpr u32 COUNT = sizeof(TABARDS) / sizeof(TABARDS[0]);
    // Matched to TABARDS by index. The array takes its length from that table, so a tabard added
    // there without a style here would get 0.
    const u32 styles[COUNT] = {0, UI_TABARD_STYLE_OVERLAY, 0, UI_TABARD_STYLE_OVERLAY,
                               UI_TABARD_STYLE_OVERLAY | UI_TABARD_STYLE_LOW_RES};
    // Capes twice as tall as wide, as large as the row allows.
    const float regionW = mapX - GAP - INSET;
    // The smallest of three limits: 72, half the room because the height is twice the width, and
    // an equal share of the region after four gaps. With room 150 and a region of 350 these are
    // 72, 75 and (350 - 64) / 5 = 57.2, so a cape is 57.2 x 114.4.
    const float w = std::fmin(std::fmin(72.0f, room / 2), (regionW - (float)(COUNT - 1) * GAP) / (float)COUNT);
    const float h = 2 * w;
    const float rowW = (float)COUNT * w + (float)(COUNT - 1) * GAP;
    for (u32 i = 0; i < COUNT; ++i) {
        const float x = INSET + (regionW - rowW) / 2 + (w + GAP) * (float)i;
        Make(panel, styles[i], UiTabardProc, (void*)&TABARDS[i], {x, INSET + (room - h) / 2}, {w, h});
    }
}

// The party as its windows name it: the demo character, a hero and a
// henchman, each in one line of profession, level and name.
struct Label {
    const char16_t* name;
    GmAgentLabelProfessions professions;
};
const Label LABELS[] = {
    {u"Aria Quill", {3, 5, 20}},
    {u"Aldric Vane", {1, 0, 20}},
    {u"Edda Flint", {2, 0, 12}},
};

void LabelPanel(FrameId parent, FramePoint pos, FramePoint dims) {
    const FrameId panel = Panel(parent, u"Agent labels", pos, &dims);
    constexpr float ROW = 24;
    // The top edge of the first line. The loop subtracts ROW before placing, since a frame is
    // placed by its bottom edge.
    float y = dims.y - INSET - TITLE_H - GAP / 2;
    for (const Label& label : LABELS) {
        y -= ROW;
        const FrameId id = Make(panel, 0, GmAgentLabelProc, nullptr, {INSET, y}, {dims.x - 2 * INSET, ROW});
        Send(id, GM_AGENT_LABEL_MSG_SET_TEXT_STYLE, LABEL_STYLE);
        FrameSendMessage(id, GM_AGENT_LABEL_MSG_SET_NAME,
                         TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, label.name, TEXT_PARAM_END), nullptr);
        FrameSendMessage(id, GM_AGENT_LABEL_MSG_SET_PROFESSIONS, &label.professions, nullptr);
    }
}

// ItemPanel asks for these items by id, and GM_GALLERY_SPLIT_ITEM names item 4, the stack of 250,
// so ids must change in step with both. The icons are not in item order.
const GmGalleryItem ITEMS[] = {
    {1, UI_DATA_ITEM_ICON_FIRST, 0, 1},
    {2, UI_DATA_ITEM_ICON_FIRST + 1, 0x10, 1},
    {3, UI_DATA_ITEM_ICON_FIRST + 3, 0x400000, 25},
    {4, UI_DATA_ITEM_ICON_FIRST + 6, 0x20000, 250},
    {5, UI_DATA_ITEM_ICON_FIRST + 2, 0x10 | 0x10000000, 1000},
    {6, UI_DATA_ITEM_ICON_FIRST + 7, 0, 3},
    {7, UI_DATA_ITEM_ICON_FIRST + 4, 0, 1},
    {8, UI_DATA_ITEM_ICON_FIRST + 5, 0, 1},
    {9, UI_DATA_ITEM_ICON_FIRST + UI_DATA_ITEM_ICONS, 0, 1},  // not in the archive: still downloading
};

FrameId ItemSlot(FrameId panel, u32 item, u32 flags, float x, float y) {
    // An item of 0 gets the type for no item, which gives the empty slot. create lives only until
    // this function returns, so the control must not keep its address.
    const GmCtlItemImageCreate create = {flags, 0, item, item ? GM_CTL_ITEM_TYPE_ITEM : GM_CTL_ITEM_TYPE_NONE};
    return Make(panel, 0, GmCtlItemImageProc, (void*)&create, {x, y}, {38, 46});
}

// A row of dyes and the guild colours over the item slots in their looks:
// rarity tints, stack counts, key hints, marks, faded, replaced, without a
// ground, downloading and empty.
void ItemPanel(FrameId parent, FramePoint pos, FramePoint dims) {
    const FrameId panel = Panel(parent, u"Items and colours", pos, &dims);
    // Both colour arrays are static because the create structs carry pointers to them, which thus
    // stay valid after this function returns. guild is refilled with the same values on each call.
    static const u32 DYES[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    static u32 guild[16];
    // Two runs of the same eight steps of 32, with 15 added in the first and 7 in the second: i =
    // 3 gives 3 * 32 + 15 = 111, i = 11 gives 3 * 32 + 7 = 103.
    for (u32 i = 0; i < 16; ++i)
        guild[i] = (i % 8) * 2 * 16 + (i < 8 ? 15 : 7);
    constexpr float SWATCH = 24;
    const float top = dims.y - INSET - TITLE_H;
    const GmCtlColorPickCreate dyes = {DYES, false, true, 13, 1, 4};
    // One row of 13 swatches, from 36 to 12 below top, in the middle of a band two swatches high.
    Make(panel, 0, GmCtlColorPickProc, (void*)&dyes, {INSET, top - 2 * SWATCH + SWATCH / 2}, {13 * SWATCH, SWATCH});
    const GmCtlColorPickCreate guilds = {guild, true, false, 16, 2, 10};
    // Eight by two swatches at 0.8 of the size: 153.6 x 38.4, set against the right inset.
    Make(panel, 0, GmCtlColorPickProc, (void*)&guilds, {dims.x - INSET - 8 * SWATCH * 0.8f, top - 2 * SWATCH * 0.8f},
         {8 * SWATCH * 0.8f, 2 * SWATCH * 0.8f});

    constexpr float STEP = 42;
    const u32 counted = GM_CTL_ITEM_FLAG_STACK_COUNT;
    float x = INSET;
    // Slots are 38 wide and 42 apart, leaving 4 between them. The twelve slots below end at 12 +
    // 11 * 42 + 38 = 512.
    const auto next = [&x] {
        const float at = x;
        x += STEP;
        return at;
    };
    const float y = INSET;
    Send(ItemSlot(panel, 1, 0, next(), y), GM_CTL_ITEM_MSG_SET_HOTKEY, 35);
    Send(ItemSlot(panel, 2, 0, next(), y), GM_CTL_ITEM_MSG_SET_HOTKEY, '3');
    ItemSlot(panel, 3, counted, next(), y);
    ItemSlot(panel, 4, counted, next(), y);
    ItemSlot(panel, 5, counted, next(), y);
    ItemSlot(panel, 6, counted | GM_CTL_ITEM_FLAG_MARK_4, next(), y);
    ItemSlot(panel, 7, GM_CTL_ITEM_FLAG_MARK_5, next(), y);
    // Item 8 fills this slot and the next two, so that these looks can be compared on the same
    // icon.
    ItemSlot(panel, 8, GM_CTL_ITEM_FLAG_FADED, next(), y);
    ItemSlot(panel, 8, GM_CTL_ITEM_FLAG_REPLACED | GM_CTL_ITEM_FLAG_FRAME_1, next(), y);
    ItemSlot(panel, 8, GM_CTL_ITEM_FLAG_NO_BACKGROUND_A | GM_CTL_ITEM_FLAG_NO_BACKGROUND_B, next(), y);
    ItemSlot(panel, 9, 0, next(), y);
    ItemSlot(panel, 0, 0, next(), y);
}

void NoDownload(u32) {}  // the gallery's archive holds every file it reads

// --- the kit page ---

// A caption at the left of a row and the control at its right.
void Caption(FrameId panel, const char16_t* text, float y, float width, float height) {
    const FrameId caption = Make(panel, CTLTEXT_STYLE_SINGLELINE | CTLTEXT_STYLE_CENTER_V, CtlTextProc, nullptr,
                                 {INSET, y}, {width, height});
    // Panel sets no style on its title text; captions ask for LABEL_STYLE to get the ordinary text
    // colour.
    FrameSetTextStyle(caption, LABEL_STYLE);
    FrameSendMessage(caption, CTLTEXT_MSG_SET_LITERAL, text, nullptr);
}

// Amounts in the display's styles: small and large sums, platinum kept at 0,
// one sum with its label, a price in and out of reach, and the purses.
void GoldPanel(FrameId parent, FramePoint pos, FramePoint dims) {
    const FrameId panel = Panel(parent, u"Gold", pos, &dims);
    const struct {
        const char16_t* caption;
        u32 styles, amount;
    } rows[] = {
        {u"Under a thousand", 0, 999},
        {u"Platinum and gold", 0, 12345},
        {u"Platinum shown at 0", GM_GOLD_STYLE_PLATINUM, 5},
        {u"One sum with its label", GM_GOLD_STYLE_LABEL, 12345},
        {u"A price in reach", GM_GOLD_STYLE_AFFORD, 450},
        {u"A price out of reach", GM_GOLD_STYLE_AFFORD, 2500},
        {u"Carried and stored", GM_GOLD_STYLE_AFFORD_ACCOUNT, 25000},
        {u"Carried gold", GM_GOLD_STYLE_CARRIED, 0},
        {u"Storage, from the left", GM_GOLD_STYLE_STORAGE | GM_GOLD_STYLE_LEFT, 0},
    };
    constexpr float ROW = 32, STEP = 38;
    // A client 400 wide gives the caption 200 from x = 12; the amount starts at 212 and is 176
    // wide, ending at the right inset.
    const float captionW = dims.x * 0.5f;
    float y = dims.y - INSET - TITLE_H - GAP / 2;
    for (const auto& row : rows) {
        y -= STEP;
        Caption(panel, row.caption, y, captionW, ROW);
        const FrameId gold = Make(panel, row.styles, GmGoldProc, nullptr, {INSET + captionW, y},
                                  {dims.x - 2 * INSET - captionW, ROW});
        // Displays of carried or stored gold are sent no amount, so the 0 in their table rows is
        // only a filler. The account style is not among them and still gets its 25000.
        if (!(row.styles & (GM_GOLD_STYLE_CARRIED | GM_GOLD_STYLE_STORAGE)))
            Send(gold, GM_GOLD_MSG_SET, row.amount);
    }
}

// A gold edit alone, at 12 platinum and 345 gold of a larger maximum.
void GoldEditPanel(FrameId parent, FramePoint pos, FramePoint dims) {
    const FrameId panel = Panel(parent, u"Gold edit", pos, &dims);
    constexpr float EDIT_W = 220, EDIT_H = 32;
    const FrameId edit = Make(panel, 0, GmGoldEditProc, nullptr,
                              {(dims.x - EDIT_W) / 2, (dims.y - TITLE_H - EDIT_H) / 2}, {EDIT_W, EDIT_H});
    // The maximum is sent before the value, so that 12345 arrives when the range already admits
    // it.
    Send(edit, GM_GOLD_EDIT_MSG_SET_MAX, 100000);
    Send(edit, GM_GOLD_EDIT_MSG_SET_VALUE, 12345);
}

// A dialog in the game's chrome with its title, in the middle of the screen
// as a modal dialog stands.
FrameId Dialog(FrameId parent, FrameProc proc, void* create, const char16_t* title) {
    // A fixed code, 98, below those of s_code. It lets GmGalleryKitShowSplit find whichever dialog
    // is open, and it means only one may stand under the backdrop at a time.
    const FrameId dialog = FrameCreate(parent, 0, GM_GALLERY_CODE_FIRST - 2, proc, create, nullptr);
    FrameSubclass(dialog, UiCtlDlgProc, UI_DLG_TITLE | UI_DLG_CLOSE);
    FrameSetTitle(dialog, TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, title, TEXT_PARAM_END));
    const FrameRect insets = FrameGetInsets(dialog);
    // The insets are added to 300 x 128, so the form inside gets that much whatever the thickness
    // of the chrome.
    FramePlace(dialog, {0, 0}, {300 + insets.left + insets.right, 128 + insets.bottom + insets.top});
    return dialog;
}

// Set by GmGalleryCreateKit and read by GmGalleryKitShowSplit, which therefore has to come after
// it.
FrameId s_kitBackdrop;

// Copies the coded text into the caller's buffer, so that a create struct can hold two of them
// without relying on TextFormat's result lasting past the next call. The pointer returned is good
// only while the buffer lives and is not resized.
const wchar* Literal(TGrowArray<wchar>* buffer, const char16_t* text) {
    const wchar* coded = TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, text, TEXT_PARAM_END);
    // The extra element is for the terminator, which the loop copies as well because it runs to
    // Count().
    buffer->SetCount(StrLen(coded) + 1);
    for (u32 i = 0; i < buffer->Count(); ++i)
        (*buffer)[i] = coded[i];
    return buffer->Ptr();
}

}  // namespace

void GmGalleryCreateKit(FrameId parent) {
    // The dialogs and the gold edit are laid out by the shell's forms.
    wchar forms[FILE_ID_PATH_CHARS];
    FileIdToPath(UI_FORM_FILE_ID, forms);
    // The forms are loaded before the gold edit and the dialog are created, since their layout
    // comes from them.
    FrameLoadFormFile(forms);
    s_code = GM_GALLERY_CODE_FIRST;
    s_kitBackdrop = FrameCreate(parent, FRAME_STYLE_FILL_PARENT, s_code++, BackdropProc, nullptr, nullptr);
    // The columns keep clear of the dialog in the middle.
    constexpr float COLUMN_W = 420, GOLD_H = 400, EDIT_H = 140;
    // The columns span 24 to 444 and 836 to 1256, which leaves 392 between them for a dialog 300
    // wide plus its chrome.
    GoldPanel(s_kitBackdrop, {MARGIN, GM_GALLERY_HEIGHT - MARGIN - GOLD_H}, {COLUMN_W, GOLD_H});
    GoldEditPanel(s_kitBackdrop, {GM_GALLERY_WIDTH - MARGIN - COLUMN_W, GM_GALLERY_HEIGHT - MARGIN - EDIT_H},
                  {COLUMN_W, EDIT_H});
    // The create struct points into these buffers, so they are declared here to last through the
    // Dialog call.
    TGrowArray<wchar> prompt, ok;
    const GmGoldSplitCreate gold = {Literal(&prompt, u"How much gold do you want to drop?"), Literal(&ok, u"OK")};
    Dialog(s_kitBackdrop, GmGoldSplitProc, (void*)&gold, u"Drop Gold");
}

void GmGalleryKitShowSplit() {
    // The open dialog goes first because the new one takes the same code. Without one there is
    // nothing to destroy, and a repeated call replaces the split dialog by a fresh one.
    if (const FrameId old = FrameGetChild(s_kitBackdrop, GM_GALLERY_CODE_FIRST - 2))
        FrameDestroy(old);
    TGrowArray<wchar> question, ok;
    const GmItemSplitCreate split = {GM_GALLERY_SPLIT_ITEM, Literal(&ok, u"OK"),
                                     Literal(&question, u"How many do you want to move?")};
    Dialog(s_kitBackdrop, GmItemSplitProc, (void*)&split, u"Split Stack");
}

// The table is static: the caller reads it in place and has nothing to free.
const GmGalleryItem* GmGalleryItems(u32* count) {
    *count = (u32)(sizeof(ITEMS) / sizeof(ITEMS[0]));
    return ITEMS;
}

bool GmGalleryMakeFont(std::vector<u8>* bytes, std::string* error) {
    // One record for each of the characters 0x20 to 0x7E, 95 in total, at most 32 columns wide in
    // a cell of 16 rows.
    return FontRangeMake(TITLE_FACE, TITLE_CELL, 2 * TITLE_CELL, PRINTABLE.first, PRINTABLE.last + 1, bytes, error);
}

std::vector<std::string> GmGalleryMakeStrings() {
    const std::map<u32, std::u16string> texts = DataSetEnglishTexts();
    // The map is ordered by id, so its last key decides the number of files: 1023 needs one, 1024
    // needs two. With no texts there is still one file of blank records.
    const u32 count = texts.empty() ? 1 : texts.rbegin()->first / GM_GALLERY_STRINGS_PER_FILE + 1;
    // Every place starts as an empty record, so an id without a text keeps its slot and the ids
    // after it do not shift.
    std::vector<std::vector<std::string>> records(
        count, std::vector<std::string>(GM_GALLERY_STRINGS_PER_FILE, StringRecordPlain(u"")));
    // With 1024 texts a file, id 2050 goes to file 2, record 2.
    for (const auto& [id, text] : texts)
        records[id / GM_GALLERY_STRINGS_PER_FILE][id % GM_GALLERY_STRINGS_PER_FILE] = StringRecordPlain(text);
    std::vector<std::string> files;
    for (const std::vector<std::string>& file : records)
        files.push_back(StringFileJoin(file));
    return files;
}

// stringFiles has to be the number of files GmGalleryMakeStrings returned, stored under
// consecutive ids, since file i is looked up at GM_GALLERY_STRING_FILE_ID + i.
void GmGalleryDefineText(const wchar* fontName, u32 stringFiles) {
    TextSetDownloadFunc(&NoDownload, GM_GALLERY_STRINGS_PER_FILE);
    // Sized once before the loop, so the arrays do not move while pointers collects their
    // addresses. Both vectors end with this function, so the addresses are valid only during the
    // registration.
    std::vector<std::array<wchar, FILE_ID_PATH_CHARS>> names(stringFiles);
    std::vector<const wchar*> pointers;
    for (u32 i = 0; i < stringFiles; ++i) {
        FileIdToPath(GM_GALLERY_STRING_FILE_ID + i, names[i].data());
        pointers.push_back(names[i].data());
    }
    TextRegisterLanguageFiles(TEXT_LANGUAGE_ENGLISH, stringFiles, pointers.data());
    // The same 32 x 16 limits that GmGalleryMakeFont renders with.
    const u32 extents[2] = {2 * TITLE_CELL, TITLE_CELL};
    FrameDefineFont(0, 0, 0, 0, extents, 1, &fontName, &PRINTABLE, 0);
    FrameDefineTextStyle(TITLE_STYLE, 0, 0, TITLE_COLOR, nullptr);
    FrameDefineTextStyle(LABEL_STYLE, 0, 0, UI_TEXT_COLOR, nullptr);
}

void GmGalleryCreate(FrameId parent) {
    s_code = GM_GALLERY_CODE_FIRST;
    const FrameId backdrop = FrameCreate(parent, FRAME_STYLE_FILL_PARENT, s_code++, BackdropProc, nullptr, nullptr);
    const float width = GM_GALLERY_WIDTH - 2 * MARGIN;
    constexpr float TOP_H = 240;
    // 720 - 48 - 240 - 16 = 416, the height the three lower columns share under the skill panel.
    const float lowerH = GM_GALLERY_HEIGHT - 2 * MARGIN - TOP_H - GAP;
    SkillPanel(backdrop, {MARGIN, GM_GALLERY_HEIGHT - MARGIN - TOP_H}, {width, TOP_H});
    const float listW = 420, stickW = 220;
    // The last column takes what the others leave: 1232 - 420 - 220 - 32 = 560.
    const float guildW = width - listW - stickW - 2 * GAP;
    ListPanel(backdrop, {MARGIN, MARGIN}, {listW, lowerH});
    // The labels under the sticks.
    constexpr float LABELS_H = 140;
    // Starts at 24 + 140 + 16 = 180 and is 416 - 140 - 16 = 260 high, so its top lines up with the
    // list panel's at 440.
    StickPanel(backdrop, {MARGIN + listW + GAP, MARGIN + LABELS_H + GAP}, {stickW, lowerH - LABELS_H - GAP});
    LabelPanel(backdrop, {MARGIN + listW + GAP, MARGIN}, {stickW, LABELS_H});
    // The guilds above the items in the last column.
    const float itemsH = 190;
    ItemPanel(backdrop, {MARGIN + listW + stickW + 2 * GAP, MARGIN}, {guildW, itemsH});
    // Takes the 416 - 190 - 16 = 210 left above the items. A higher item panel shrinks it, and
    // GuildPanel then scales its map and capes to the room.
    GuildPanel(backdrop, {MARGIN + listW + stickW + 2 * GAP, MARGIN + itemsH + GAP}, {guildW, lowerH - itemsH - GAP});
}
