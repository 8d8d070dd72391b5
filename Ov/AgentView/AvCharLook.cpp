// A character view's looks apart from its animation: the colour its ring,
// name and bar take, its overhead name, the manager's questions (selection
// style, picking, filters), team colours, cape, glow and fade, and the
// health bar and target pointer above its head.
#include "AvCharLook.h"

#include <algorithm>
#include <cmath>

#include "AvChar.h"
#include "AvManager.h"
#include "AvMapCache.h"
#include "AvState.h"
#include "AvUtil.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameGamepad.h"
#include "Engine/Model/Model.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Mission/MissionTeam.h"

namespace {

constexpr u32 BAR_TEXTURE_FILE = 95099;
constexpr u32 POINTER_TEXTURE_FILE = 104587;
constexpr u32 BAR_TEXTURE_FLAGS = 0;
constexpr u32 BAR_TEXOPS[2] = {7, 7};
constexpr u32 BAR_LAYER_FLAGS[2] = {0x18A, 0x180};
constexpr int BAR_LAYER_ARRAYS[2] = {0, 1};
// Four separate quads, two triangles each, with quad n using vertices 4n to 4n + 3. Neighbours
// share no vertices because their texture coordinates differ where they meet.
constexpr u16 BAR_INDICES[] = {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7, 8, 10, 9, 9, 10, 11, 12, 14, 13, 13, 14, 15};
constexpr u16 POINTER_INDICES[] = {0, 1, 2, 2, 1, 3};
// Each vertex is a position followed by two texture coordinate pairs. Both layers use the same
// texture, the first reading its right half and the second its left.
constexpr AvHealthBarVertex POINTER_VERTICES[4] = {
    {0, -4, 4, 0.5f, 0, 0, 0},
    {0, 4, 4, 1, 0, 0.5f, 0},
    {0, -4, -4, 0.5f, 1, 0, 1},
    {0, 4, -4, 1, 1, 0.5f, 1},
};
// The bar is 27 units long and 3 high; its texture has four rows of 32
// pixels in 256 x 128 with a 2-pixel margin.
constexpr float BAR_LENGTH = 27.0f;
constexpr float BAR_HALF_HEIGHT = 1.5f;
// 28 of 128 pixels: a 32-pixel row less the margin at its top and bottom.
constexpr float TEXTURE_ROW_HEIGHT = 0.21875f;
// Rows 0 and 1 are the second layer's plain and highlighted looks, chosen in
// AvCharHealthBarGeometry; these two belong to the first layer.
constexpr u32 ROW_FILL = 2;
constexpr u32 ROW_EMPTY = 3;
constexpr float BAR_HIGHLIGHT_SCALE = 2.25f;
constexpr float POINTER_SCALE = 1.5f;
// Lifts are subtracted from z, since up is -z.
constexpr float BAR_LIFT = 16.0f;
constexpr float POINTER_LIFT = 29.0f;
constexpr float POINTER_BOB = 2.5f;
constexpr float BAR_STEP = 0.005f;
constexpr float BAR_NEAREST = 100.0f;
constexpr float BAR_FARTHEST = 3000.0f;

constexpr u32 HIGHLIGHT_BITS = AV_STATE_HOVER | AV_STATE_TARGET | AV_STATE_AUTO_MARK;
constexpr u32 MAP_FLAG_TEAM_COLORS = 0x40000;
constexpr u8 ALLEGIANCE_ENEMY = 3;
constexpr u8 ALLEGIANCE_NEUTRAL_6 = 6;
constexpr u32 MODEL_EFFECT_TINT = 10;
constexpr u32 MODEL_VECTOR_TINT = 0;
// Class flags of the filters.
constexpr u32 CLASS_FLAG_NEVER_PICKED = 0x10000;
constexpr u32 CLASS_FLAG_FILTER_20 = 0x10;
constexpr u32 CLASS_FLAG_PICKED_DEAD = 0x8;
constexpr u32 PLAYER_RECORD_WORD_RANK = 1;
constexpr u32 TEXT_NAME_OWN_GUILD = 2068;
constexpr u32 TEXT_NAME_DEAD = 2027;

// One material serves all bars, while the pointer model is a pattern that AvCharHealthBarCreate
// duplicates for each bar.
struct LookState {
    HGrMaterial material{};
    HGrModel modelPointer{};
};

LookState& LookPart()
{
    return AvStateGet<LookState>(AV_PART_CHAR_LOOK);
}

HGrTexture TextureFromFile(u32 fileId)
{
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return GrTextureCreateFromFile(name, BAR_TEXTURE_FLAGS);
}

// One texture fills both layers, which read different parts of it through their own coordinates.
// The local texture handle is closed here; the material is the caller's to close.
HGrMaterial MaterialFromFile(u32 fileId)
{
    HGrTexture texture = TextureFromFile(fileId);
    const HGrTexture textures[2] = {texture, texture};
    HGrMaterial material = GrMaterialCreate(2, textures, BAR_TEXOPS, BAR_LAYER_FLAGS, BAR_LAYER_ARRAYS, nullptr, 0, 0);
    HandleClose(texture);
    return material;
}

// Start and width are fractions of the whole bar, centred on y = 0: start 0.5 and width 0.5 run
// from y 0 to 13.5. The first layer starts at u0, the second at the quad's own place, so a fill
// cap can sample one end of its row while the frame stays continuous.
void Quad(AvHealthBarVertex* out, float start, float width, float u0, u32 row, u32 highlightRow)
{
    const float y0 = BAR_LENGTH * start - BAR_LENGTH / 2, y1 = BAR_LENGTH * (start + width) - BAR_LENGTH / 2;
    // 252 is the 256-pixel width less 2 pixels at either end, so 0 maps to pixel 2 and 1 to pixel
    // 254.
    const float fillU = (u0 * 252.0f + 2.0f) / 256.0f, frameU = (start * 252.0f + 2.0f) / 256.0f;
    const float du = width * 252.0f / 256.0f;
    const float fillV = (row * 32.0f + 2.0f) / 128.0f, frameV = (highlightRow * 32.0f + 2.0f) / 128.0f;
    // Start top, start bottom, end top, end bottom: the indices' triangles
    // then face the camera.
    out[0] = {0, y0, BAR_HALF_HEIGHT, fillU, fillV, frameU, frameV};
    out[1] = {0, y0, -BAR_HALF_HEIGHT, fillU, fillV + TEXTURE_ROW_HEIGHT, frameU, frameV + TEXTURE_ROW_HEIGHT};
    out[2] = {0, y1, BAR_HALF_HEIGHT, fillU + du, fillV, frameU + du, frameV};
    out[3] = {0, y1, -BAR_HALF_HEIGHT, fillU + du, fillV + TEXTURE_ROW_HEIGHT, frameU + du,
              frameV + TEXTURE_ROW_HEIGHT};
}

// Rows (-cx, cy, 0, x), (-cy, -cx, 0, y), (0, 0, -1, z): the quads' long
// side runs across the horizontal camera direction, up is -z.
GrMatrix Facing(const float point[3], float z, float scale)
{
    const float* direction = AvGetCameraDirection2d();
    // With a camera direction of (1, 0), a vertex at local y = 10 lands 10 units along world -y,
    // square to the view, and local +z becomes world -z, which is up.
    const float cx = direction[0], cy = direction[1];
    GrMatrix m = {{{-cx * scale, cy * scale, 0, point[0]},
                   {-cy * scale, -cx * scale, 0, point[1]},
                   {0, 0, -scale, z}}};
    return m;
}

void AddModel(HGrModel model, const GrMatrix& transform, TGrowArray<HGrModel>* models)
{
    GrModelSetTransforms(model, 0, 1, &transform);
    GrModelAttachViewState(model);
    models->Add(model);
}

bool IsPlayer(const CAvChar* view)
{
    return view->m_playerId != 0;
}

bool ShownDead(const CAvChar* view)
{
    return (view->m_charFlags & AV_CHAR_FLAG_SHOWN_DEAD) != 0;
}

// The view's data record wins when there is one; otherwise the visible copy answers. GuildOf
// follows the same order.
u32 TeamColor(const CAvChar* view)
{
    return view->m_data ? view->m_data->teamColor : view->m_dataVisible.teamColor;
}

u32 GuildOf(const CAvChar* view)
{
    return view->m_data ? view->m_data->guildId : view->m_dataVisible.guildId;
}

// Dims the colour channels in whole numbers and keeps the alpha: 255 becomes 191.
u32 ThreeQuarters(u32 argb)
{
    const u32 r = ((argb >> 16) & 0xFF) * 3 / 4, g = ((argb >> 8) & 0xFF) * 3 / 4, b = (argb & 0xFF) * 3 / 4;
    return (argb & 0xFF000000) | (r << 16) | (g << 8) | b;
}

float HealthFraction(const CAvChar* view)
{
    const IAgentView::CCharStat& health = view->m_dataVisible.stats[0];
    // The stat is limited by its cap first and then to 0 through 1. Writing the test as !(f > 0)
    // also turns a NaN into 0.
    float f = health.cap < health.value ? health.cap : health.value;
    if (!(f > 0.0f))
        f = 0.0f;
    return f > 1.0f ? 1.0f : f;
}

// Players wear the guild's cape, or the team colour alone on maps that
// show team colours.
void ApplyCape(CAvChar* view, bool shown, u32 team, u32 mapFlags)
{
    HandleRec* composite = view->m_composite;
    if (!composite)
        return;
    // Cleared before anything else, so hiding the appearance or leaving a guild does not leave the
    // old emblem behind.
    CompositeClearEmblem(composite);
    if (!shown)
        return;
    // Zero off team-colour maps. A guild's cape is still set with that zero, but a player without
    // one then gets nothing.
    const u32 capeColor = (mapFlags & MAP_FLAG_TEAM_COLORS) ? team : 0;
    const u32 guild = GuildOf(view);
    if (const GuildCape* cape = guild ? GuildCliGetCape(guild) : nullptr)
        CompositeSetEmblem(composite, capeColor, cape);
    else if (capeColor)
        CompositeSetTeamColor(composite, capeColor);
}

}  // namespace

// --- colours and names ---

u32 AvCharGetColor(const CAvChar* view, u32 variant)
{
    const bool dead = ShownDead(view);
    // Being shown dead outranks allegiance. This is the fallback, used when neither the outpost
    // nor the team-colour rules below return first.
    u32 color = dead                                       ? AV_CHAR_COLOR_DEAD
                : view->m_allegiance == ALLEGIANCE_ENEMY     ? AV_CHAR_COLOR_HOSTILE
                : view->m_allegiance == ALLEGIANCE_NEUTRAL_6 ? AV_CHAR_COLOR_NEUTRAL_6
                                                             : AV_CHAR_COLOR_FRIEND;
    const u32 mapKind = AvMapGetMapKind();
    // In outposts a player's colour ignores both death and allegiance.
    if (IsPlayer(view) && mapKind == MISSION_MAP_OUTPOST) {
        if (view->m_charFlags & AV_CHAR_FLAG_OWN_PLAYER)
            return AV_CHAR_COLOR_OWN;
        const u32* record = CharCliPlayerGetData(view->m_playerId);
        // A player without a record falls to AV_CHAR_COLOR_PLAYER_OTHER, as does one with a rank
        // of 2 or more.
        return record && record[PLAYER_RECORD_WORD_RANK] < 2 ? AV_CHAR_COLOR_PLAYER : AV_CHAR_COLOR_PLAYER_OTHER;
    }
    if (mapKind == MISSION_MAP_GAME && (AvMapGetClientFlags() & MAP_FLAG_TEAM_COLORS)) {
        // A team colour of 0 means none and falls through. Variant 1 asks for the lighter shade,
        // which GetTextInfo uses for names.
        if (const u32 team = TeamColor(view)) {
            u32 argb = 0;
            if (variant == 1)
                ConstColorGetTeamColorLight(&argb, team);
            else
                ConstColorGetTeamColor(&argb, team);
            return dead ? ThreeQuarters(argb) : argb;
        }
        // On a map with at least two teams, an enemy without a team colour takes the dead colour
        // instead of the hostile one.
        if (MissionCliGetTeamCount() >= 2 && view->m_allegiance == ALLEGIANCE_ENEMY)
            return AV_CHAR_COLOR_DEAD;
    }
    return color;
}

CodedString AvCharGetDisplayName(const CAvChar* view)
{
    // Null here means no name can be shown, and the callers get null too.
    CodedString name = CharCliAgentGetName(view->m_agent);
    if (!name)
        return nullptr;
    if (IsPlayer(view)) {
        const u32 guild = GuildOf(view);
        const wchar* tag = guild ? GuildCliGetTag(guild) : nullptr;
        const bool ownRenamed = (view->m_charFlags & AV_CHAR_FLAG_OWN_PLAYER) && CharCliGetPlayerNameOverride();
        // Players leave this block with either the bare name or the tagged one, so the text for
        // the dead below is reached only by other characters.
        if (!tag || ownRenamed)
            return name;
        // A tag is only looked up for a nonzero guild, so two players without a guild never match
        // as guildmates here.
        const u32 text = AvMapGetMapKind() == MISSION_MAP_OUTPOST && guild == GuildCliGetPlayerGuildId()
                             ? TEXT_NAME_OWN_GUILD
                             : CONST_TEXT_ID_NAME_WITH_SUFFIX;
        return TextFormat(text, TEXT_PARAM_CODED1, name, TEXT_PARAM_STR2, tag, TEXT_PARAM_END);
    }
    if (ShownDead(view))
        return TextFormat(TEXT_NAME_DEAD, TEXT_PARAM_CODED1, name, TEXT_PARAM_END);
    return name;
}

void CAvChar::GetSelectStyle(int strong, AvSelectStyle* out)
{
    const u32 alpha = strong ? 192 : 96;
    // The colour's own alpha is dropped, and the strength of the selection alone sets how opaque
    // it is.
    out->color = (AvCharGetColor(this, 0) & 0x00FFFFFF) | (alpha << 24);
    out->art = (AvMapGetClientFlags() & MAP_FLAG_TEAM_COLORS) && m_allegiance == ALLEGIANCE_ENEMY ? 0 : 1;
}

void CAvChar::GetTextInfo(AvViewLabel* label, AvViewLabel* second)
{
    if (label) {
        // Name and second colour share one shade; the second has its alpha fixed at 0xC0. Either
        // label pointer may be null, and that label is then skipped.
        const u32 color = AvCharGetColor(this, 1);
        *label = {AvCharGetDisplayName(this), 0, color, (color & 0x00FFFFFF) | 0xC0000000, 0};
    }
    // The title line waits for the character client's title texts.
    if (second)
        *second = {};
}

// --- picking and filters ---

int CAvChar::HitTestRay(const float origin[3], const float direction[3], float* distance)
{
    // A fully faded view cannot be picked.
    if (!m_alpha)
        return 0;
    const float h = Height();
    // Up is -z, so the top has the smaller z. At z = 0 with height 100 the living are hit from -80
    // to -20, and the dead, lying low, from -20 to 0.
    const float top = ShownDead(this) ? m_position.z - 0.2f * h : m_position.z - 0.8f * h;
    const float bottom = ShownDead(this) ? m_position.z : m_position.z - 0.2f * h;
    float d = *distance;
    // The caller's distance is both limit and result: it changes only for a nearer hit, so one
    // variable can be carried through several views to find the closest.
    if (!AvUtilRayCylinder(m_position.x, m_position.y, Radius(), top, bottom, origin, direction, &d) ||
        !(d < *distance))
        return 0;
    *distance = d;
    return 1;
}

// The view must first match at least one wanted group, and is then dropped if an exclusion bit
// applies. The score starts at 0 and becomes 1 for matches that carry a penalty.
u32 CAvChar::MatchFilter(u32 mask, float* score)
{
    if (score)
        *score = 0.0f;
    const u32 classFlags = AvCharGetClassFlags(this);
    if (classFlags & CLASS_FLAG_NEVER_PICKED)
        return 0;
    static constexpr u32 ALLEGIANCE_BITS[7] = {0, 0x1, 0x2, 0x8, 0x10, 0x40, 0x80};
    const u32 allegiance = m_allegiance;
    // Guards both uses of allegiance: the index into ALLEGIANCE_BITS and the shifts below, where
    // an allegiance of 0 would wrap around.
    const bool known = allegiance >= 1 && allegiance <= 6;
    // The first three groups match whatever the allegiance; the last needs both the view's kind
    // and its allegiance bit in the mask.
    const bool candidate = ((mask & AV_FILTER_PLAYER) && IsPlayer(this)) ||
                           ((mask & AV_FILTER_CLASS_FLAG_10) && (classFlags & CLASS_FLAG_FILTER_20)) ||
                           ((mask & AV_FILTER_NPC_MARKER) && (m_charFlags & AV_CHAR_FLAG_NPC_MARKER)) ||
                           ((mask & m_kind) && known && (mask & ALLEGIANCE_BITS[allegiance]));
    if (!candidate)
        return 0;
    float s = 0.0f;
    if (ShownDead(this)) {
        if (!(classFlags & CLASS_FLAG_PICKED_DEAD))
            return 0;
        // The exclusion bits lie in allegiance order, so allegiance 3 tests the first one shifted
        // left by 2. The living have a similar run starting at AV_FILTER_NO_LIVING_1.
        if (known && (mask & (AV_FILTER_NO_DEAD_1 << (allegiance - 1))))
            return 0;
        if ((mask & AV_FILTER_NO_DEAD_STATUS_4) && m_dataVisible.TestStatus(CHAR_STATUS_MODEL_EFFECT))
            return 0;
        if (mask & AV_FILTER_PENALTY_DEAD)
            s = 1.0f;
    } else if (known && (mask & (AV_FILTER_NO_LIVING_1 << (allegiance - 1)))) {
        return 0;
    }
    if ((mask & AV_FILTER_NO_FOLLOWED) && (m_charFlags & AV_CHAR_FLAG_FOLLOWED))
        return 0;
    // The penalty is set, not added, so a view that earns both still scores 1.
    if ((mask & AV_FILTER_PENALTY_ALLEGIANCE_6) && allegiance == ALLEGIANCE_NEUTRAL_6)
        s = 1.0f;
    if (score)
        *score = s;
    return 1;
}

// --- glow and fade ---

void AvCharSetGlow(CAvChar* view, u32 glowId)
{
    // Glow ids come from the server.
    if (glowId >= CONST_GLOWS) {
        LogMsgA(LOG_ERROR, "(AgentId=%u) glow %u is past the table; ignored", view->m_agent, glowId);
        return;
    }
    // AV_CHAR_FLAG_TINT_GLOW marks the tint as the glow's, which stops AvCharApplyTeamAppearance
    // from removing it when there is no team colour to show.
    view->m_charFlags |= AV_CHAR_FLAG_TINT | AV_CHAR_FLAG_TINT_GLOW;
    const u32 rgb = ConstGlowGet(glowId)->color;
    const float color[4] = {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
                            1.0f};
    if (!view->m_model)
        return;
    ModelEffectAdd(view->m_model, MODEL_EFFECT_TINT);
    ModelSetVector(view->m_model, MODEL_VECTOR_TINT, color);
}

void AvCharSetFade(CAvChar* view, float target, u32 milliseconds)
{
    view->m_fadeTarget = target;
    if (!milliseconds) {
        view->m_fadeAlpha = target;
        view->m_fadeRate = 0.0f;
    } else {
        // Change per second, signed: fading from 1 to 0 in 500 milliseconds gives -2. A duration
        // of 0 jumps to the target above instead, as it would divide by zero here.
        view->m_fadeRate = (target - view->m_fadeAlpha) / (milliseconds / 1000.0f);
    }
    // Clamped for the opacity only; m_fadeAlpha keeps its own value. A timed fade starts from the
    // current alpha, not from the target.
    const float alpha = view->m_fadeAlpha < 0.0f ? 0.0f : view->m_fadeAlpha > 1.0f ? 1.0f : view->m_fadeAlpha;
    const u8 opacity = (u8)(alpha * 255.0f);
    AvViewSetOpacity(view, opacity);
    // The conversion truncates, so an alpha just under 1 gives 254 and still counts as faded. The
    // lock comes off only at a full 255.
    AvViewSetOpacityLock(view, opacity != 255);
}

// --- the health bar ---

void AvCharHealthBarGeometry(float fraction, u32 highlighted, AvHealthBarVertex out[AV_HEALTH_BAR_VERTICES])
{
    const float f = fraction > 0.0f ? (fraction < 1.0f ? fraction : 1.0f) : 0.0f;
    // The fill is two end caps and a stretched middle. Each cap is 1/63 of the bar, 4 of its 252
    // texture pixels; below 2/63 the caps split the fill between them and the middle shrinks to
    // nothing. At 0.5 the quads meet at about 0.016, 0.484 and 0.5.
    const float c = f >= 2.0f / 63.0f ? 1.0f / 63.0f : f / 2.0f;
    const u32 highlightRow = highlighted ? 1 : 0;
    Quad(out + 0, 0.0f, c, 0.0f, ROW_FILL, highlightRow);
    Quad(out + 4, c, f - 2.0f * c, c, ROW_FILL, highlightRow);
    // Sampled from the far end of the fill row, so the rounded or shaped end of the art sits
    // wherever the fill stops.
    Quad(out + 8, f - c, c, 1.0f - c, ROW_FILL, highlightRow);
    Quad(out + 12, f, 1.0f - f, f, ROW_EMPTY, highlightRow);
}

void AvCharLookInitialize()
{
    LookState& look = LookPart();
    // Must run once before any bar is created; a second call without AvCharLookShutdown between
    // them would trip this.
    ASSERTMSG(!look.material, "!s_material");
    look.material = MaterialFromFile(BAR_TEXTURE_FILE);
    HGrMaterial pointerMaterial = MaterialFromFile(POINTER_TEXTURE_FILE);
    HGrGeoset geoset = GrGeosetCreate(4, AV_HEALTH_BAR_FVF, POINTER_VERTICES, (u32)std::size(POINTER_INDICES),
                                      POINTER_INDICES, 0);
    look.modelPointer = GrModelCreate(1, &geoset, &pointerMaterial, nullptr, nullptr);
    // The model has been made from both, so the local handles are closed here. look.material stays
    // open for the bars to come.
    HandleCloseSafe(geoset);
    HandleClose(pointerMaterial);
}

void AvCharLookShutdown()
{
    LookState& look = LookPart();
    HandleCloseSafe(look.material);
    HandleCloseSafe(look.modelPointer);
    // Cleared so that AvCharLookInitialize can run again without failing its assertion.
    look.material = nullptr;
    look.modelPointer = nullptr;
}

void AvCharHealthBarCreate(AvCharHealthBar* bar)
{
    LookState& look = LookPart();
    // Both come from AvCharLookInitialize, which therefore has to run before the first bar is
    // made.
    ASSERTMSG(look.material, "s_material");
    ASSERTMSG(look.modelPointer, "s_modelPointer");
    *bar = {};
    bar->quads = GrDynasetCreate(AV_HEALTH_BAR_FVF, 0);
    // The indices are written once. Later changes in health or highlight rewrite only the
    // vertices, as the layout of four quads stays the same.
    u16* indices = GrDynasetLockIndices(bar->quads, (u32)std::size(BAR_INDICES));
    std::copy(std::begin(BAR_INDICES), std::end(BAR_INDICES), indices);
    GrDynasetUnlockIndices(bar->quads);
    AvCharBuildHealthBar(bar);
    HGrGeoset geometry = bar->quads;
    bar->bar = GrModelCreate(1, &geometry, &look.material, nullptr, nullptr);
    // A copy of its own lets each view colour and place its pointer separately.
    bar->pointer = GrModelDuplicate(look.modelPointer);
}

// The reset drops the closed handles, so later calls find no bar to rebuild, colour or draw.
void AvCharHealthBarDestroy(AvCharHealthBar* bar)
{
    HandleCloseSafe(bar->bar);
    HandleCloseSafe(bar->pointer);
    HandleCloseSafe(bar->quads);
    *bar = {};
}

void AvCharBuildHealthBar(AvCharHealthBar* bar)
{
    if (!bar->quads)
        return;
    auto* vertices = (AvHealthBarVertex*)GrDynasetLockVertices(bar->quads, AV_HEALTH_BAR_VERTICES);
    AvCharHealthBarGeometry(bar->fraction, bar->highlighted, vertices);
    // The bounds cover the whole bar whatever the fraction, because the empty quad always fills
    // the rest of its length.
    const float lo[3] = {0, -BAR_LENGTH / 2, -BAR_HALF_HEIGHT}, hi[3] = {0, BAR_LENGTH / 2, BAR_HALF_HEIGHT};
    GrDynasetUnlockVertices(bar->quads, lo, hi);
}

void AvCharColorHealthBar(CAvChar* view)
{
    const u32 color = AvCharGetColor(view, 0);
    if (view->m_healthBar.bar)
        GrModelSetColor(view->m_healthBar.bar, &color);
    if (view->m_healthBar.pointer)
        GrModelSetColor(view->m_healthBar.pointer, &color);
}

void AvCharDrawHealthBar(AvCharHealthBar* bar, const float point[3], u32 highlightBits,
                         TGrowArray<HGrModel>* models)
{
    // Reduced to 0 or 1 so that going from hover to target, say, does not rebuild the vertices;
    // only gaining the first bit or losing the last does.
    const u32 highlighted = highlightBits ? 1 : 0;
    if (highlighted != bar->highlighted) {
        bar->highlighted = highlighted;
        AvCharBuildHealthBar(bar);
    }
    if (bar->bar)
        AddModel(bar->bar, Facing(point, point[2] - BAR_LIFT, highlighted ? BAR_HIGHLIGHT_SCALE : 1.0f), models);
    // Only the target has a pointer, and not while the gamepad is active.
    if ((highlightBits & AV_STATE_TARGET) && !FrameIsGamepadActive() && bar->pointer) {
        // The sine moves it 2.5 units either way, between 26.5 and 31.5 above the point.
        const float z = POINTER_BOB * std::sin(AvCharGetPointerPhase()) + point[2] - POINTER_LIFT;
        AddModel(bar->pointer, Facing(point, z, POINTER_SCALE), models);
    }
}

void AvCharUpdateHealthBar(CAvChar* view)
{
    const float fraction = HealthFraction(view);
    // AvCharCollectHealthBar leaves such a bar undrawn, so its vertices may go stale until health
    // drops or a highlight comes.
    if (!(view->m_flags & HIGHLIGHT_BITS) && fraction >= 1.0f)
        return;
    AvCharHealthBar& bar = view->m_healthBar;
    // Compared with the last built fraction, so small changes add up until they pass the step:
    // 0.500 to 0.503 waits, 0.506 rebuilds. Reaching exactly 0 always rebuilds, or a sliver of
    // fill could remain.
    if (std::fabs(fraction - bar.fraction) >= BAR_STEP || (fraction == 0.0f && bar.fraction != 0.0f)) {
        bar.fraction = fraction;
        AvCharBuildHealthBar(&bar);
    }
}

void AvCharCollectHealthBar(CAvChar* view, TGrowArray<HGrModel>* models)
{
    if ((view->m_charFlags & (AV_CHAR_FLAG_OWN_PLAYER | AV_CHAR_FLAG_SHOWN_DEAD)) ||
        AvMapGetMapKind() == MISSION_MAP_OUTPOST)
        return;
    const float position[3] = {view->m_position.x, view->m_position.y, view->m_position.z};
    const float distance = AvGetCameraDistance(position);
    // Written as a negated range so that a NaN distance is rejected as well.
    if (!(distance >= BAR_NEAREST && distance <= BAR_FARTHEST))
        return;
    if (!(view->m_flags & HIGHLIGHT_BITS) && HealthFraction(view) >= 1.0f)
        return;
    if (!ManagerIsEnabled())
        return;
    // The point at the top of the view: up is -z, so the height is subtracted.
    const float point[3] = {view->m_position.x, view->m_position.y, view->m_position.z - view->Height()};
    AvCharDrawHealthBar(&view->m_healthBar, point, view->m_flags & HIGHLIGHT_BITS, models);
}

// --- team colours and cape ---

void AvCharApplyTeamAppearance(CAvChar* view)
{
    // Before the view has drawn, nothing is applied; it takes another call after that to put the
    // colours on.
    if (!(view->m_flags & AV_STATE_DREW))
        return;
    const u32 mapFlags = AvMapGetClientFlags();
    u32 team = TeamColor(view);
    // A team colour on a team-colour map shows even with AV_CHAR_FLAG_TEAM_HIDDEN set. The hidden
    // flag counts only when the map or the view has no team colour to show.
    const bool shown = ((mapFlags & MAP_FLAG_TEAM_COLORS) && team) || !(view->m_charFlags & AV_CHAR_FLAG_TEAM_HIDDEN);
    if (!shown)
        team = 0;
    if (IsPlayer(view)) {
        ApplyCape(view, shown, team, mapFlags);
    } else if (team && (mapFlags & MAP_FLAG_TEAM_COLORS)) {
        if (view->m_model) {
            // The effect is added only when no tint is on yet, whether from a team or a glow. The
            // colour is set every time, since the team may have changed.
            if (!(view->m_charFlags & AV_CHAR_FLAG_TINT))
                ModelEffectAdd(view->m_model, MODEL_EFFECT_TINT);
            u32 argb = 0;
            ConstColorGetTeamColor(&argb, team);
            const float color[4] = {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                                    (argb & 0xFF) / 255.0f, (argb >> 24) / 255.0f};
            ModelSetVector(view->m_model, MODEL_VECTOR_TINT, color);
        }
        view->m_charFlags |= AV_CHAR_FLAG_TINT;
    } else if ((view->m_charFlags & AV_CHAR_FLAG_TINT) && !(view->m_charFlags & AV_CHAR_FLAG_TINT_GLOW)) {
        // Reached only for a tint that no glow has claimed, so it can be taken off without losing
        // one.
        if (view->m_model)
            ModelEffectRemove(view->m_model, MODEL_EFFECT_TINT);
        view->m_charFlags &= ~AV_CHAR_FLAG_TINT;
    }
    if (AvViewIsInteresting(view->m_flags))
        AvViewRefreshInterest(view, view->m_flags, view->m_flags, 1);
}

void AvCharShowTeamAppearance(CAvChar* view, int show)
{
    const bool hidden = (view->m_charFlags & AV_CHAR_FLAG_TEAM_HIDDEN) != 0;
    // Compared as a yes or no, so any nonzero show counts as shown. Asking for the current state
    // returns without applying the appearance again.
    if (hidden == !show)
        return;
    if (show)
        view->m_charFlags &= ~AV_CHAR_FLAG_TEAM_HIDDEN;
    else
        view->m_charFlags |= AV_CHAR_FLAG_TEAM_HIDDEN;
    AvCharApplyTeamAppearance(view);
}
