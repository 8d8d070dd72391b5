// The skill image's overlay children: charge, duration, key binding, download
// placeholder, glows, recharge clock, requirement marks, the not-allowed
// cover and the fixed marks. Each keeps its record in the frame's instance
// word and its image lists as class statics.
#include <cmath>

#include "Engine/Controls/CtlSlider.h"
#include "GmCtlSkillImage.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/AgentText/GmAgentText.h"
#include "Ov/Ui/UiInput.h"
#include "Ov/Ui/UiMath.h"

namespace {

// Layers are bit numbers: a draw message carries a mask of the layers wanted, and each drawing
// routine tests 1 << layer before adding content. Requirement marks have a layer of their own,
// apart from the failed picture.
constexpr u32 LAYER_EFFECT = 0;
constexpr u32 LAYER_MARKS = 5;
constexpr u32 COVER_TINT = 0x80FFFFFF;
constexpr i32 EFFECT_TIMER_POLL = 0;
constexpr float EFFECT_POLL_SECONDS = 1.0f;
constexpr float EFFECT_FADE_SECONDS = 1.5f;
constexpr float KEY_SIZE = 24;
constexpr float KEY_DIMMED = 0.5f;
// Seconds left on the charge timer when the blinking begins. The two step limits below bound the
// time between toggles, also in seconds.
constexpr u32 CHARGE_BLINK_START = 4;
constexpr float CHARGE_STEP_MIN = 0.0625f, CHARGE_STEP_MAX = 0.33333334f;

// An image list's art and creation values.
struct ListDesc {
    u32 art;
    u32 artW, artH, cellW, cellH, count;
    u32 format, texOp, flags;
};

HFrameImageList MakeList(const ListDesc& d) {
    const u32 cell[2] = {d.cellW, d.cellH};
    const u32 dims[2] = {d.artW, d.artH};
    return FrameImageListCreateFromArt(d.format, d.texOp, d.flags, cell, dims, UiCtlArtName(d.art).name, d.count);
}

// The list must still be null, or its old handle would be overwritten and lost. The name argument
// is only the text of the assertion, so that it shows the caller's variable.
void InitList(HFrameImageList* list, const ListDesc& desc, const char* name) {
    ASSERTMSG(!*list, name);
    *list = MakeList(desc);
}

// Resets the handle to null so that a later class init passes the check in InitList.
void TermList(HFrameImageList* list, const char* name) {
    ASSERTMSG(*list, name);
    HandleClose(*list);
    *list = nullptr;
}

FrameRect Content(const FrameMsgDraw& draw) {
    return {0, 0, draw.width, draw.height};
}

// Gives null when the message has no instance word or the word is empty, so handlers must test the
// result before using it.
template <class T>
T* Rec(const FrameMsgHdr* hdr) {
    return hdr->param ? (T*)*hdr->param : nullptr;
}

// The record lives in the frame's instance word from here until Free. Fields without initialisers
// are left unset by new, so the creating handler must fill them at once, as the glow and key
// procedures do.
template <class T>
T* Make(const FrameMsgHdr* hdr) {
    T* rec = new T;
    rec->frameId = hdr->frameId;
    *hdr->param = rec;
    return rec;
}

// Clears the word after deleting, so that a message arriving later finds no record through Rec
// instead of a dead one.
template <class T>
void Free(const FrameMsgHdr* hdr) {
    delete Rec<T>(hdr);
    *hdr->param = nullptr;
}

// Together with RandomPhase this gives each overlay its own starting point, so icons created at
// the same moment do not animate in unison.
u32 RandomFrame() {
    return RandomRange(0, SKILL_ANIM_FRAMES);
}

float RandomPhase() {
    return RandomFloat() * SKILL_ANIM_STEP;
}

// Steps a 16-frames-a-second animation; true when the frame changed.
bool Animate(u32* frame, float* time, float elapsed) {
    *time += elapsed;
    // Moves on by one frame at most per call and drops any time left over. With a step of 0.0625,
    // a stored 0.05 plus 0.05 elapsed advances one frame and restarts from 0, not from 0.0375.
    if (*time < SKILL_ANIM_STEP)
        return false;
    *frame = (*frame + 1) % SKILL_ANIM_FRAMES;
    *time = 0;
    return true;
}

float Tick(const void* msg) {
    return ((const FrameMsgTick*)msg)->smoothed;
}

// --- charge overlay ---

HFrameImageList s_chargeList;

struct Charge {
    FrameId frameId;
    SkillChargeState state;
};

// Splits the icon at height s. Below it the animated picture is drawn, cropped to the charged
// fraction; above it a quad of zero texture height stretches a single row of the picture up to the
// top edge.
void DrawCharge(const Charge* rec, const FrameRect& r) {
    FramePoint texDims, texPos;
    HGrMaterial material = FrameImageListGetImage(s_chargeList, rec->state.animFrame, &texDims, &texPos);
    if (!material)
        return;
    const float s = r.bottom + rec->state.ChargedHeight(r.top - r.bottom);
    FrameContentAddQuad(rec->frameId, {r.left, r.bottom, r.right, s}, material,
                        {texDims.x, texDims.y * rec->state.fraction}, texPos, LAYER_EFFECT, nullptr);
    FrameContentAddQuad(rec->frameId, {r.left, s, r.right, r.top}, material, {texDims.x, 0}, texPos, LAYER_EFFECT,
                        nullptr);
    // The material handle was obtained for this draw only and is closed once both quads have been
    // added.
    HandleClose(material);
}

// --- glows and marks ---

HFrameImageList s_glowList;

struct Glow {
    FrameId frameId;
    u32 animFrame;
    float animTime;
};

// Ties a child code to the art it needs and to the cell of that art it draws.
struct MarkDesc {
    u32 childCode;
    ListDesc list;
    u32 image;
};
// The row number is the template argument of MarkProc and the index into s_markLists and
// MARK_PROCS. The first two rows load the same art, 64 by 64 in cells of 32 and so four pictures,
// and differ only in the cell shown.
const MarkDesc MARKS[] = {
    {GM_CTL_SKILL_CHILD_MARK_0, {GM_CTL_ART_SKILL_MARKS, 64, 64, 32, 32, 4, 0, 7, 0x19a}, 3},
    {GM_CTL_SKILL_CHILD_MARK_10, {GM_CTL_ART_SKILL_MARKS, 64, 64, 32, 32, 4, 0, 7, 0x19a}, 1},
    {GM_CTL_SKILL_CHILD_MARK_5, {GM_CTL_ART_SKILL_MARK_5, 64, 64, 56, 56, 1, 2, 7, 0x180}, 0},
    {GM_CTL_SKILL_CHILD_HOVER, {GM_CTL_ART_SKILL_HOVER, 64, 64, 64, 64, 1, 0x15, 0xe, 0x100180}, 0},
    {GM_CTL_SKILL_CHILD_READY, {GM_CTL_ART_SKILL_READY, 64, 64, 64, 64, 1, 0x15, 0xe, 0x100180}, 0},
    {GM_CTL_SKILL_CHILD_SELECTED, {GM_CTL_ART_SKILL_SELECTED, 64, 64, 56, 56, 1, 2, 7, 0x19a}, 0},
};
constexpr u32 MARK_KINDS = sizeof(MARKS) / sizeof(MARKS[0]);
HFrameImageList s_markLists[MARK_KINDS];

struct Plain {
    FrameId frameId;
};

// One procedure per mark, so that each has its own class statics.
template <u32 MARK>
int MarkProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT: InitList(&s_markLists[MARK], MARKS[MARK].list, "!s_imageList"); break;
        case FRAME_MSG_CLASS_TERM: TermList(&s_markLists[MARK], "s_imageList"); break;
        case FRAME_MSG_CREATE: Make<Plain>(hdr); break;
        case FRAME_MSG_DESTROY: Free<Plain>(hdr); break;
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            if (draw.layers & (1u << LAYER_EFFECT))
                FrameContentAddImage(hdr->frameId, Content(draw), s_markLists[MARK], MARKS[MARK].image, LAYER_EFFECT,
                                     nullptr);
            break;
        }
        default: break;
    }
    return 0;
}

// Must have one entry per row of MARKS, in the same order. An entry left out when a row is added
// would be a null procedure, which SkillMarkProc would then return.
const FrameProc MARK_PROCS[MARK_KINDS] = {MarkProc<0>, MarkProc<1>, MarkProc<2>, MarkProc<3>, MarkProc<4>, MarkProc<5>};

// --- not-allowed cover ---

HFrameImageList s_coverList;
constexpr u32 COVER_ART_FLAGS = 0x10;

// Builds the list by hand from one texture. If the texture does not load, the list stays empty but
// not null, so TermList can still close it at class term.
void InitCover() {
    ASSERTMSG(!s_coverList, "!s_imageList");
    const u32 cell[2] = {SKILL_FRAME_CELL, SKILL_FRAME_CELL};
    s_coverList = FrameImageListCreate(0xf, 7, 0x19a, cell);
    HGrTexture texture = GrTextureCreateFromFile(UiCtlArtName(GM_CTL_ART_SKILL_NOT_ALLOWED).name, COVER_ART_FLAGS);
    if (texture) {
        // The first index given out by the new list; SkillNotAllowedProc draws image 0 and so
        // depends on this being the only picture.
        const u32 index = FrameImageListAllocIndex(s_coverList);
        const u32 origin[2] = {0, 0};
        FrameImageListSetImage(s_coverList, index, texture, origin, 0, 0);
        HandleClose(texture);
    }
}

// --- duration bar ---

constexpr u32 CODE_FLASH_BAR = 0;
constexpr u32 FLASH_BAR_STYLES = 0x100;
constexpr float BAR_WIDTH = 0.85f, BAR_LIFT = 0.04f;

FrameId FlashBar(FrameId frameId) {
    return FrameGetChild(frameId, CODE_FLASH_BAR);
}

// Sets where the bar stands and how fast it moves, so the sender need not report every passing
// moment. Without a bar child the message is ignored.
void SetDuration(FrameId frameId, const GmCtlSkillImageTime& time) {
    const FrameId bar = FlashBar(frameId);
    if (!bar)
        return;
    u32 value = 0;
    float rate = 0;
    SkillDurationValue(time.remaining, time.total, SKILL_DURATION_MAX, &value, &rate);
    // A refreshed effect (the bar rising) flashes first.
    if (value && CtlQueryMsg<CTL_PROGRESS_MSG_GET_CURR>(bar) < value)
        FrameSendMessage(bar, UI_CTL_PROGRESS_FLASH_MSG_FLASH, nullptr, nullptr);
    // Must follow the flash test above, which compares the new value with the one the bar still
    // holds.
    CtlSendValue<CTL_PROGRESS_MSG_SET_CURR>(bar, value);
    FrameSendMessage(bar, CTL_PROGRESS_MSG_SET_RATE, &rate, nullptr);
}

// Centres the bar at 85 percent of the icon's width, lets the bar choose its own height for that
// width, and raises it slightly from the bottom edge.
void PlaceDuration(FrameId frameId) {
    const FrameId bar = FlashBar(frameId);
    if (!bar)
        return;
    FramePoint dims;
    FrameGetPlacement(frameId, nullptr, &dims, nullptr, nullptr);
    const float pixel = FrameGetPixelSize();
    const float width = dims.x * BAR_WIDTH;
    const FramePoint size = FrameMeasure(bar, {width, 0});
    // Rounded down to whole pixels so that the bar's edge falls on a pixel boundary. With an icon
    // 56 high and a pixel of 1, 56 * 0.04 = 2.24 becomes 2.
    const float lift = std::floor(dims.y * BAR_LIFT / pixel) * pixel;
    FramePlace(bar, {(dims.x - width) * 0.5f, lift}, {width, size.y});
}

// --- key binding ---

struct Key {
    FrameId frameId;
    u32 actionId;
};

// Draws nothing when no action is set, or when the input code finds no slot or no picture for it.
// The binding is looked up on each draw, so a redraw is enough to show a changed one.
void DrawKey(const Key* rec, const FrameMsgDraw& draw) {
    if (!rec->actionId || !(draw.layers & (1u << LAYER_EFFECT)))
        return;
    HFrameImageList list = nullptr;
    u32 index = 0, osKey = 0, source = 0;
    FrameGamepadBindingDesc binding = {};
    if (!UiInputGetActionSlot(rec->actionId, &list, &index, &osKey, &binding, &source) || !list)
        return;
    // A slot that has no keyboard key is shown at half strength until its gamepad modifier is
    // held. SkillKeyProc redraws on modifier messages to keep this current.
    const bool dimmed = !osKey && !FrameIsGamepadModifierDown(binding.modifier);
    FrameSetOpacity(rec->frameId, dimmed ? KEY_DIMMED : 1.0f);
    FrameContentAddImage(rec->frameId, Content(draw), list, index, LAYER_EFFECT, nullptr);
}

// --- download placeholder ---

HFrameImageList s_downloadList;

struct Download {
    FrameId frameId;
    u32 m_pendingFileId;
};

// --- recharge clock ---

struct Recharge {
    // The ticking flag mirrors whether the frame is registered for tick messages, so that
    // registering and unregistering stay paired.
    FrameId frameId;
    GmClock clock;
    bool ticking = false;
};

// --- requirement marks ---

HFrameImageList sm_providedComboLinkImageList;
HFrameImageList sm_requiredComboLinkImageList;
HFrameImageList sm_requiredWeaponTypeImageList;
HFrameImageList sm_requirementsFailedImageList;

struct Requirements {
    FrameId frameId;
    // Until the first SKILL_REQ_MSG_SET arrives there are no links and no weapon, but failed is 1,
    // so a new overlay shows the failed picture.
    SkillRequirementMsg values = {SKILL_COMBO_LINK_NONE, SKILL_COMBO_LINK_NONE, SKILL_WEAPON_TYPE_NONE, 1};
};

// Fractions of the icon's size that keep the art at its own scale on an icon of 56: a corner mark
// is 56 * 4 / 7 = 32 square, and a weapon mark is 56 * 0.375 = 21 wide and 56 * 8 / 7 = 64 high,
// matching the cells of their lists.
constexpr float CORNER = 4.0f / 7.0f;
constexpr float WEAPON_HEIGHT = 8.0f / 7.0f, WEAPON_WIDTH = 0.375f;

// The failed picture and the marks are on different layers, so each part tests its own bit and
// either can be drawn without the other.
void DrawRequirements(const Requirements* rec, const FrameMsgDraw& draw) {
    const FrameRect r = Content(draw);
    const float w = r.right - r.left, h = r.top - r.bottom;
    const SkillRequirementMsg& v = rec->values;
    if ((draw.layers & (1u << LAYER_EFFECT)) && v.failed)
        FrameContentAddImage(rec->frameId, r, sm_requirementsFailedImageList, 0, LAYER_EFFECT, nullptr);
    if (!(draw.layers & (1u << LAYER_MARKS)))
        return;
    if (v.providedLink != SKILL_COMBO_LINK_NONE)
        FrameContentAddImage(rec->frameId, {r.right - CORNER * w, r.top - CORNER * h, r.right, r.top},
                             sm_providedComboLinkImageList, SkillProvidedLinkImage(v.providedLink), LAYER_MARKS,
                             nullptr);
    // The weapon and the required link both start at the top left corner, so only one is drawn and
    // the weapon wins. Being taller than the icon, the weapon mark reaches below its bottom edge
    // by a seventh of the height.
    if (v.weaponType != SKILL_WEAPON_TYPE_NONE)
        FrameContentAddImage(rec->frameId, {0, r.top - WEAPON_HEIGHT * h, WEAPON_WIDTH * w, r.top},
                             sm_requiredWeaponTypeImageList, SkillWeaponImage(v.weaponType), LAYER_MARKS, nullptr);
    else if (v.requiredLink != SKILL_COMBO_LINK_NONE)
        FrameContentAddImage(rec->frameId, {0, r.top - CORNER * h, CORNER * w, r.top}, sm_requiredComboLinkImageList,
                             SkillRequiredLinkImage(v.requiredLink), LAYER_MARKS, nullptr);
}

// Stores the new values and tells the caller through changed whether they differ from the old
// ones. Equal values cost no redraw.
void SetRequirements(Requirements* rec, const SkillRequirementMsg& msg, u32* changed) {
    ASSERTMSG(changed, "changed");
    ASSERTMSG(msg.weaponType <= SKILL_STIPULATIONS_WEAPON_TYPES,
              "msg.requiredWeaponType <= SKILL_STIPULATIONS_WEAPON_TYPES");
    ASSERTMSG(msg.requiredLink != 5, "msg.requiredComboLink != 5");
    const SkillRequirementMsg& old = rec->values;
    if (old.providedLink == msg.providedLink && old.requiredLink == msg.requiredLink &&
        old.weaponType == msg.weaponType && old.failed == msg.failed) {
        *changed = 0;
        return;
    }
    // The name old refers to these same values, so the comparison has to be finished before this
    // assignment.
    rec->values = msg;
    *changed = 1;
    // Redraws every layer, because the failed picture and the marks may both have changed.
    FrameInvalidate(rec->frameId);
}

}  // namespace

// --- charge state ---

void SkillChargeState::SetTimer(float seconds) {
    // A negative time counts as 0. The first toggle is due at 4 seconds left, or at once for a
    // shorter timer: 10 gives 4, while 2 gives 2, which the next tick reaches.
    timer = std::fmax(0.0f, seconds);
    nextToggle = std::fmin(timer, (float)CHARGE_BLINK_START);
    covered = false;
}

// Advances the picture and the countdown together and returns true when a redraw is needed. The
// cover stays off until the blinking starts, then toggles ever faster, and stays on once the timer
// has run out.
bool SkillChargeState::Tick(float elapsed) {
    bool changed = Animate(&animFrame, &animTime, elapsed);
    if (timer > 0) {
        timer -= elapsed;
        // Running out ends in the covered state, whichever half of a blink was showing.
        if (timer <= 0) {
            covered = true;
            return true;
        }
        if (timer <= nextToggle) {
            covered = !covered;
            // The gap is an eighth of the time left, within the two limits. At 4 seconds 0.5 is
            // cut to about 0.33, at 1 second it is 0.125, and at 0.4 seconds 0.05 is raised to
            // 0.0625, so toggles cannot crowd together near the end.
            const float step = std::fmin(std::fmax(timer * 0.125f, CHARGE_STEP_MIN), CHARGE_STEP_MAX);
            nextToggle = std::fmax(0.0f, timer - step);
            changed = true;
        }
    } else if (timer <= 0 && !covered) {
        // Reached when no countdown runs and the cover is still off, for instance after
        // SetTimer(0): the next tick puts it on.
        covered = true;
        changed = true;
    }
    return changed;
}

// Turns a remaining time into a bar position and a speed per second. With a maximum of 1000, 5 of
// 20 seconds left gives 250 and a rate of -50. An endless effect gives a full bar that stands
// still, and a total of 0 an empty one. Negative results are raised to 0 before the unsigned
// conversion, and a remaining time above the total is held at the maximum.
void SkillDurationValue(float remaining, float total, u32 maximum, u32* value, float* rate) {
    if (std::isinf(remaining)) {
        *value = maximum;
        *rate = 0;
    } else if (total != 0) {
        *value = (u32)std::fmax(0.0f, std::floor((float)maximum * remaining / total));
        *value = *value > maximum ? maximum : *value;
        *rate = -((float)maximum / total);
    } else {
        *value = 0;
        *rate = 0;
    }
}

// Finds the procedure for a fixed mark by its child code. A code that is not in MARKS is a
// caller's error.
FrameProc SkillMarkProc(u32 childCode) {
    for (u32 i = 0; i < MARK_KINDS; ++i)
        if (MARKS[i].childCode == childCode)
            return MARK_PROCS[i];
    ASSERTMSG(false, "No valid case for switch variable 'childCode'");
    return nullptr;
}

// Class messages and creation are handled first because no record exists yet at that point;
// everything after the first switch needs one. The glow, key, recharge and requirement procedures
// are built the same way.
int SkillChargeProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT:
            InitList(&s_chargeList, {GM_CTL_ART_SKILL_CHARGE, 256, 256, 64, 64, 16, 0xf, 0xd, 0x18a}, "!s_imageList");
            return 0;
        case FRAME_MSG_CLASS_TERM: TermList(&s_chargeList, "s_imageList"); return 0;
        case FRAME_MSG_CREATE: {
            Charge* rec = Make<Charge>(hdr);
            rec->state.animFrame = RandomFrame();
            rec->state.animTime = RandomPhase();
            FrameRegisterMessage(rec->frameId, FRAME_MSG_TICK);
            return 0;
        }
        case FRAME_MSG_DESTROY: Free<Charge>(hdr); return 0;
        default: break;
    }
    Charge* rec = Rec<Charge>(hdr);
    if (!rec)
        return 0;
    switch (hdr->msgId) {
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            if (draw.layers & (1u << LAYER_EFFECT))
                DrawCharge(rec, Content(draw));
            break;
        }
        case FRAME_MSG_TICK:
            // The inner Tick is the free function that reads the smoothed elapsed time from the
            // message; the outer one is the charge state's own.
            if (rec->state.Tick(Tick(msg)))
                FrameInvalidateLayers(rec->frameId, 1u << LAYER_EFFECT);
            break;
        case SKILL_EFFECT_MSG_85: {
            // The fraction is limited to 0 through 1 before it is compared, so repeated values
            // beyond the range do not cause repeated redraws.
            const float fraction = std::fmin(1.0f, std::fmax(0.0f, *(const float*)msg));
            if (fraction != rec->state.fraction) {
                rec->state.fraction = fraction;
                FrameInvalidateLayers(rec->frameId, 1u << LAYER_EFFECT);
            }
            break;
        }
        case SKILL_EFFECT_MSG_86: rec->state.SetTimer(*(const float*)msg); break;
        default: break;
    }
    return 0;
}

int SkillGlowProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT:
            InitList(&s_glowList, {GM_CTL_ART_SKILL_GLOW, 256, 256, 64, 64, 16, 0x15, 0xe, 0x100180}, "!s_imageList");
            return 0;
        case FRAME_MSG_CLASS_TERM: TermList(&s_glowList, "s_imageList"); return 0;
        case FRAME_MSG_CREATE: {
            Glow* rec = Make<Glow>(hdr);
            rec->animFrame = RandomFrame();
            rec->animTime = RandomPhase();
            FrameRegisterMessage(rec->frameId, FRAME_MSG_TICK);
            return 0;
        }
        case FRAME_MSG_DESTROY: Free<Glow>(hdr); return 0;
        default: break;
    }
    Glow* rec = Rec<Glow>(hdr);
    if (!rec)
        return 0;
    // The animation runs only on tick messages, and a redraw is asked for only when the frame
    // number has moved, not on every tick.
    if (hdr->msgId == FRAME_MSG_TICK && Animate(&rec->animFrame, &rec->animTime, Tick(msg)))
        FrameInvalidateLayers(rec->frameId, 1u << LAYER_EFFECT);
    if (hdr->msgId == FRAME_MSG_DRAW) {
        const auto& draw = *(const FrameMsgDraw*)msg;
        if (draw.layers & (1u << LAYER_EFFECT))
            FrameContentAddImage(rec->frameId, Content(draw), s_glowList, rec->animFrame, LAYER_EFFECT, nullptr);
    }
    return 0;
}

int SkillNotAllowedProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT: InitCover(); break;
        case FRAME_MSG_CLASS_TERM: TermList(&s_coverList, "s_imageList"); break;
        case FRAME_MSG_CREATE: Make<Plain>(hdr); break;
        case FRAME_MSG_DESTROY: Free<Plain>(hdr); break;
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            if (!(draw.layers & (1u << LAYER_EFFECT)))
                break;
            // The image call hands back the model it added, so that the tint can be applied to it.
            // That handle is ours to close.
            HGrModel model = nullptr;
            FrameContentAddImage(hdr->frameId, Content(draw), s_coverList, 0, LAYER_EFFECT, &model);
            if (model) {
                GrModelSetColor(model, &COVER_TINT);
                HandleClose(model);
            }
            break;
        }
        default: break;
    }
    return 0;
}

// Keeps no record of its own: the bar child holds the state and is found by its code each time.
// The maximum is set before any value arrives, and SetDuration scales to that same maximum.
int SkillDurationProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            const FrameId bar =
                FrameCreate(hdr->frameId, FLASH_BAR_STYLES, CODE_FLASH_BAR, UiCtlProgressFlashProc, nullptr, nullptr);
            CtlSendValue<CTL_PROGRESS_MSG_SET_MAX>(bar, SKILL_DURATION_MAX);
            CtlSendValue<CTL_PROGRESS_MSG_SET_CURR>(bar, 0);
            break;
        }
        case FRAME_MSG_PLACE: PlaceDuration(hdr->frameId); break;
        case SKILL_EFFECT_MSG_85:
            if (const FrameId bar = FlashBar(hdr->frameId))
                FrameSendMessage(bar, UI_CTL_PROGRESS_FLASH_MSG_COLOR, msg, nullptr);
            break;
        case SKILL_EFFECT_MSG_86: SetDuration(hdr->frameId, *(const GmCtlSkillImageTime*)msg); break;
        default: break;
    }
    return 0;
}

int SkillKeyProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: Make<Key>(hdr)->actionId = 0; return 0;
        case FRAME_MSG_DESTROY: Free<Key>(hdr); return 0;
        default: break;
    }
    Key* rec = Rec<Key>(hdr);
    if (!rec)
        return 0;
    switch (hdr->msgId) {
        case FRAME_MSG_MEASURE: {
            const auto& measure = *(const FrameMsgMeasure*)msg;
            // A limit of 0 or less means unbounded and gives the full 24. A limit of 40 gives 20,
            // and one of 60 gives 24. Width and height are worked out separately.
            if (measure.out) {
                // At most half the icon, so that a small bar's labels leave its icons seen.
                measure.out->x = measure.maxWidth > 0 ? std::fmin(KEY_SIZE, measure.maxWidth / 2) : KEY_SIZE;
                measure.out->y = measure.maxHeight > 0 ? std::fmin(KEY_SIZE, measure.maxHeight / 2) : KEY_SIZE;
            }
            break;
        }
        case FRAME_MSG_DRAW: DrawKey(rec, *(const FrameMsgDraw*)msg); break;
        case FRAME_MSG_GAMEPAD_ACTIVE:
        case FRAME_MSG_GAMEPAD_MODIFIER:
            if (rec->actionId)
                FrameInvalidate(rec->frameId);
            break;
        case SKILL_EFFECT_MSG_85: {
            // The message pointer carries the action id itself, not an address, so it must not be
            // dereferenced. An id of 0 clears the binding.
            const u32 action = (u32)(unsigned_ptr)msg;
            ASSERTMSG(!action || (action >= CONST_KEY_FIRST && action < CONST_KEY_TERM),
                      "actionId >= CONST_KEY_FIRST && actionId < CONST_KEY_TERM");
            if (action != rec->actionId) {
                rec->actionId = action;
                FrameInvalidate(rec->frameId);
            }
            break;
        }
        default: break;
    }
    return 0;
}

int SkillDownloadProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT:
            InitList(&s_downloadList, {GM_CTL_ART_SKILL_DOWNLOAD, 64, 64, 56, 56, 1, 0x13, 7, 0x19a}, "!s_imageList");
            break;
        case FRAME_MSG_CLASS_TERM: TermList(&s_downloadList, "s_imageList"); break;
        case FRAME_MSG_CREATE: {
            // The create parameter is the file id itself, passed in place of a pointer, and it may
            // not be 0.
            const u32 fileId = (u32)(unsigned_ptr)((const FrameMsgCreate*)msg)->createParam;
            ASSERTMSG(fileId, "m_pendingFileId");
            Make<Download>(hdr)->m_pendingFileId = fileId;
            FrameSetTimer(hdr->frameId, EFFECT_TIMER_POLL, EFFECT_POLL_SECONDS);
            break;
        }
        case FRAME_MSG_DESTROY: Free<Download>(hdr); break;
        case FRAME_MSG_TIMER: {
            const Download* rec = Rec<Download>(hdr);
            if (!rec)
                break;
            // Looks for the file once a second. After a miss the timer is set again; once the file
            // exists it is not, and the placeholder fades out over 1.5 seconds.
            if (FileIdExists(nullptr, rec->m_pendingFileId, 0))
                FrameAnimateOpacity(hdr->frameId, 1, 0, EFFECT_FADE_SECONDS, FRAME_FADE_FREE);
            else
                FrameSetTimer(hdr->frameId, EFFECT_TIMER_POLL, EFFECT_POLL_SECONDS);
            break;
        }
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            if (draw.layers & (1u << LAYER_EFFECT))
                FrameContentAddImage(hdr->frameId, Content(draw), s_downloadList, 0, LAYER_EFFECT, nullptr);
            break;
        }
        default: break;
    }
    return 0;
}

int SkillRechargeProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: Make<Recharge>(hdr); return 0;
        case FRAME_MSG_DESTROY: Free<Recharge>(hdr); return 0;
        default: break;
    }
    Recharge* rec = Rec<Recharge>(hdr);
    if (!rec)
        return 0;
    switch (hdr->msgId) {
        case SKILL_EFFECT_MSG_85: {
            const auto& time = *(const GmCtlSkillImageTime*)msg;
            const float total = std::fmax(0.0f, time.total);
            // Elapsed time is the total less the remainder, held between 0 and the total: 15 of 20
            // seconds left gives 5. The equality test comes first because two infinite times would
            // otherwise be subtracted and give no number.
            const float elapsed = time.remaining == total ? 0 : std::fmin(total, std::fmax(0.0f, total - time.remaining));
            rec->clock.Start(elapsed, total);
            // A new time may arrive while the clock still runs; it is then restarted without
            // registering for ticks a second time.
            if (!rec->ticking) {
                rec->ticking = true;
                FrameRegisterMessage(rec->frameId, FRAME_MSG_TICK);
            }
            FrameInvalidateLayers(rec->frameId, 1u << LAYER_EFFECT);
            break;
        }
        case FRAME_MSG_TICK:
            if (!rec->ticking)
                break;
            // Asked for before the clock is updated, so that the last tick also causes a redraw
            // and the finished clock does not stay on screen.
            FrameInvalidateLayers(rec->frameId, 1u << LAYER_EFFECT);
            if (!rec->clock.Update(Tick(msg))) {
                // The clock has run out: ticks stop until the next start message, and the parent
                // is told once for each completed run.
                rec->ticking = false;
                FrameUnregisterMessage(rec->frameId, FRAME_MSG_TICK);
                FrameNotifyParent(rec->frameId, SKILL_RECHARGE_NOTIFY_DONE, 0, nullptr);
            }
            break;
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            if (!(draw.layers & (1u << LAYER_EFFECT)))
                break;
            if (HGrModel model = rec->clock.CreateModel(Content(draw))) {
                FrameContentAddModels(rec->frameId, 1, &model, LAYER_EFFECT);
                HandleClose(model);
            }
            break;
        }
        default: break;
    }
    return 0;
}

int SkillRequirementsProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT:
            InitList(&sm_providedComboLinkImageList,
                     {GM_CTL_ART_SKILL_COMBO_PROVIDED, 128, 64, 32, 32, 6, 0, 7, 0x19a},
                     "!sm_providedComboLinkImageList");
            InitList(&sm_requiredComboLinkImageList,
                     {GM_CTL_ART_SKILL_COMBO_REQUIRED, 128, 64, 32, 32, 6, 0, 7, 0x19a},
                     "!sm_requiredComboLinkImageList");
            // Cells of 21 by 64 in art of 128 by 128 make 6 columns and 2 rows, enough for the 9
            // weapon pictures. The combo art holds 8 cells of 32, of which 6 are used.
            InitList(&sm_requiredWeaponTypeImageList, {GM_CTL_ART_SKILL_WEAPONS, 128, 128, 21, 64, 9, 0x13, 7, 0x19a},
                     "!sm_requiredWeaponTypeImageList");
            InitList(&sm_requirementsFailedImageList, {GM_CTL_ART_SKILL_FAILED, 64, 64, 56, 56, 1, 0, 7, 0x19a},
                     "!sm_requirementsFailedImageList");
            return 0;
        case FRAME_MSG_CLASS_TERM:
            TermList(&sm_providedComboLinkImageList, "sm_providedComboLinkImageList");
            TermList(&sm_requiredComboLinkImageList, "sm_requiredComboLinkImageList");
            TermList(&sm_requiredWeaponTypeImageList, "sm_requiredWeaponTypeImageList");
            TermList(&sm_requirementsFailedImageList, "sm_requirementsFailedImageList");
            return 0;
        case FRAME_MSG_CREATE: Make<Requirements>(hdr); return 0;
        case FRAME_MSG_DESTROY: Free<Requirements>(hdr); return 0;
        default: break;
    }
    Requirements* rec = Rec<Requirements>(hdr);
    if (!rec)
        return 0;
    switch (hdr->msgId) {
        case FRAME_MSG_DRAW: DrawRequirements(rec, *(const FrameMsgDraw*)msg); break;
        case SKILL_REQ_MSG_GET_FAILED:
            ASSERTMSG(out, "out");
            *(u32*)out = rec->values.failed;
            break;
        // The sender must supply out, since SetRequirements reports through it whether anything
        // changed.
        case SKILL_REQ_MSG_SET: SetRequirements(rec, *(const SkillRequirementMsg*)msg, (u32*)out); break;
        default: break;
    }
    return 0;
}
