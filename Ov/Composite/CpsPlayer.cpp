// Player composites: a skeleton chosen by race, sex and profession whose
// geometry and blit textures are put together from eight components, each a
// base part (face, hair, body) and an item part (armour, costume, hat).
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/Model.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Private/CpsComposite.h"
#include "Ov/Composite/Private/CpsData.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Composite/Private/CpsTabard.h"
#include "Ov/Composite/Private/CpsTexture.h"
#include "Ov/Const/Const.h"

namespace {

constexpr u32 RACES = 3;
constexpr u32 SEXES = 2;
constexpr u32 MODEL_FLAGS_PLAYER = 0x100;
constexpr u32 MODEL_FLAGS_ALT = 0x10;
// With this flag CreateSkeletonModel() makes the armour texture alone; item models use it, having
// no skin or tabard to paint.
constexpr u32 MODEL_FLAGS_ARMOR_ONLY = 1;
constexpr u32 BLIT_TEXTURE_FLAGS = 64;
// Bit c of these masks stands for component c, as in the visibility, dirty and substitute masks of
// the player: 0 is the face and 2 the hair.
constexpr u32 HIDE_HEAD = 1u << 0;
constexpr u32 HIDE_HEAD_AND_HAIR = 1u << 0 | 1u << 1 | 1u << 2;
constexpr u32 SUMMARY_COLOR_DEFAULT = 43;
constexpr u32 TEAM_COLOR_PARAM = 3;

// Scale by profession for sex 0 before the height is counted in; see CompositePlayerScale().
constexpr float s_scaleBase[COMPOSITE_PROFESSION_NONE] = {1.0f,  1.05f, 1.0f, 0.95f, 1.03f, 1.05f,
                                                          1.05f, 1.0f,  1.03f, 1.0f, 1.0f};
// The hat sets whose headpiece hides the face.
constexpr u32 s_faceHidingHatSets[] = {10, 12, 13, 16, 17};

// The type of the base part of components 3 to 6.
constexpr u32 s_baseType[COMPOSITE_COMPONENTS] = {0, 0, 0, COMPOSITE_TYPE_BASE_3, COMPOSITE_TYPE_BASE_4,
                                                   COMPOSITE_TYPE_BASE_5, COMPOSITE_TYPE_BASE_6, 0};

// The worn costume is recognised by the ids of profession index 0, which the
// tables' lookups give (2801 and the five headpieces of the sets below).
bool IsFaceHidingHatSet(u32 set) {
    return std::find(std::begin(s_faceHidingHatSets), std::end(s_faceHidingHatSets), set) !=
           std::end(s_faceHidingHatSets);
}
bool IsFaceHidingHat(u32 id) {
    return id && IsFaceHidingHatSet(ConstCostumeFindHat(id, 0));
}
// An empty slot has id 0 and hides nothing.
bool IsHeadHidingBody(u32 id) {
    return id && ConstCostumeFindBody(id, 0) == COMPOSITE_COSTUME_BODY_SET_HIDES_HEAD;
}

u32 FaceType(u32 sex) {
    return sex ? COMPOSITE_TYPE_FACE_SEX1 : COMPOSITE_TYPE_FACE_SEX0;
}
u32 HairType(u32 sex) {
    return sex ? COMPOSITE_TYPE_HAIR_SEX1 : COMPOSITE_TYPE_HAIR_SEX0;
}

// 0 means "no list" without doubt, because the loader rejects files that list id 0.
u32 FirstId(u32 type, u32 race, u32 profession) {
    u32 count = 0;
    const u16* ids = CompositeDataLookup(type, race, profession, &count);
    return count ? ids[0] : 0;
}

const CompositeRecord* FirstRecord(u32 type, u32 race, u32 profession) {
    return CompositeDataGetRecord(FirstId(type, race, profession));
}

u32 Field(u32 appearance, u32 field) {
    return (u32)CharCliAppearanceUnpack(field, appearance);
}

// Names the first thing lacking for a body, or gives nullptr when all is there. The constructor
// relies on it: once this passes, it uses the skeleton record without a test of its own. The
// lookups may answer with another race's list, so a race need not have lists of its own to pass.
const char* MissingAsset(u32 flags, u32 race, u32 sex, u32 profession) {
    const u32 skeletonType = (flags & COMPOSITE_CREATE_ALT_SKELETON) ? COMPOSITE_TYPE_SKELETON_ALT
                                                                     : COMPOSITE_TYPE_SKELETON;
    // Skeletons and base parts keep the file for sex 0 in slot 0 and the one for sex 1 in
    // COMPOSITE_FILE_GEOMETRY_SEX1.
    const u32 sexFile = sex ? (u32)COMPOSITE_FILE_GEOMETRY_SEX1 : 0u;
    const CompositeRecord* skeleton = FirstRecord(skeletonType, race, profession);
    if (!skeleton || !skeleton->file[sexFile])
        return "Missing skeleton";
    if (!FirstId(FaceType(sex), race, profession))
        return "Missing face";
    if (!FirstId(HairType(sex), race, profession))
        return "Missing hair";
    u32 count = 0;
    ConstColorSkinGet(race, sex, profession, &count);
    if (!count)
        return "Missing skin color";
    ConstColorHairGet(race, sex, profession, &count);
    if (!count)
        return "Missing hair color";
    for (u32 type : {COMPOSITE_TYPE_BASE_3, COMPOSITE_TYPE_BASE_6, COMPOSITE_TYPE_BASE_4, COMPOSITE_TYPE_BASE_5}) {
        const CompositeRecord* base = FirstRecord(type, race, profession);
        if (!base)
            return "Missing base composite";
        if (!base->file[sexFile])
            return "Missing base geometry";
    }
    return nullptr;
}

// Verbose is for the combination that was asked for; the search for a substitute passes false, or
// it would log a line for each miss.
bool HasAssets(u32 flags, u32 race, u32 sex, u32 profession, bool verbose) {
    const char* missing = MissingAsset(flags, race, sex, profession);
    if (missing && verbose)
        LogMsgA(LOG_PERF, "Composite: %s [race %u, sex %u, profession %u]", missing, race, sex, profession);
    return !missing;
}

// A skeleton model with empty blit textures to paint the components into.
HModel CreateSkeletonModel(u32 skeletonFile, const Vec3* position, u32 modelFlags, u32 resolution) {
    HGrTexture textures[MODEL_NUM_TEX_BLITIDS] = {};
    textures[COMPOSITE_BLIT_ARMOR] = CompositeTexCreate(COMPOSITE_BLIT_ARMOR, resolution, BLIT_TEXTURE_FLAGS);
    // The tabard and skin slots stay null for an armour-only model, so ModelGetTexture() users
    // must allow for a missing texture.
    if (!(modelFlags & MODEL_FLAGS_ARMOR_ONLY)) {
        textures[COMPOSITE_BLIT_TABARD] = CompositeTexCreate(COMPOSITE_BLIT_TABARD, resolution, BLIT_TEXTURE_FLAGS);
        textures[COMPOSITE_BLIT_SKIN] = CompositeTexCreate(COMPOSITE_BLIT_SKIN, resolution, BLIT_TEXTURE_FLAGS);
    }
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(skeletonFile, path);
    HModel model = ModelCreateFromSkeleton(path, position, modelFlags, textures);
    // The references from creation are closed once the model has been given the textures; unused
    // slots are null, hence the safe variant.
    for (HGrTexture texture : textures)
        HandleCloseSafe(texture);
    if (!model) {
        LogMsgA(LOG_ERROR, "Composite: skeleton 0x%x gave no model", skeletonFile);
        // Callers use the result without a null test, so a failed skeleton is replaced by an empty
        // model.
        model = ModelCreateAt(u"", position);
    }
    return model;
}

// A choice index split over the races' ranges by the profession's tables.
using SplitFn = void (*)(u32 global, u32 profession, u32 sex, u32* local, u32* race);
// These wrappers give the split functions one signature, so that Split() can take any of them. The
// two for colours drop the sex, which their tables don't ask for.
void SplitHairStyle(u32 global, u32 profession, u32 sex, u32* local, u32* race) {
    ConstCharAppearance2ToChapter(global, profession, sex, local, race);
}
void SplitHairColor(u32 global, u32 profession, u32, u32* local, u32* race) {
    ConstCharAppearance1ToChapter(global, profession, local, race);
}
void SplitSkinColor(u32 global, u32 profession, u32, u32* local, u32* race) {
    ConstCharAppearance7ToChapter(global, profession, local, race);
}

// Turns one choice number into a race and an index within that race's range. If the profession
// fails the test, the number is kept as it is for the own race. A race out of range is replaced by
// the own race while the index stays, which Pick() and PickColor() then wrap to the list's length.
void Split(SplitFn split, u32 global, u32 profession, u32 sex, u32 ownRace, u32* index, u32* race) {
    *index = global;
    *race = ownRace;
    if (!CompositeIsProfession(profession))
        return;
    split(global, profession, sex, index, race);
    if (*race >= RACES)
        *race = ownRace;
}

// ids[index mod count] of the list of a race, or of the own race when that
// race has none.
u32 Pick(u32 type, u32 race, u32 ownRace, u32 profession, u32 index) {
    u32 count = 0;
    const u16* ids = CompositeDataLookup(type, race, profession, &count);
    if (!count && race != ownRace)
        ids = CompositeDataLookup(type, ownRace, profession, &count);
    // An index past the end wraps rather than fails: index 7 in a list of 5 gives ids[2]. The test
    // of the count also keeps the modulo from dividing by zero.
    return count ? ids[index % count] : 0;
}

using ColorTableFn = const ColorRecord* (*)(u32 race, u32 sex, u32 profession, u32* count);
// The same choice as Pick() but from a colour table, falling back to the own race. On nullptr
// callers leave the component's colour as it is.
const ColorRecord* PickColor(ColorTableFn table, SplitFn split, u32 global, u32 ownRace, u32 sex, u32 profession) {
    u32 index = 0, race = 0;
    Split(split, global, profession, sex, ownRace, &index, &race);
    u32 count = 0;
    const ColorRecord* colors = table(race, sex, profession, &count);
    if (!count && race != ownRace)
        colors = table(ownRace, sex, profession, &count);
    return count ? &colors[index % count] : nullptr;
}

// Used for worn items and for single item models, so both show a dye the same way.
void ApplyItemColor(CompositeComponent* component, u32 dyeWord, u32 itemFlags, u32 dyeByte) {
    if (ConstItemColorIsDefault(dyeWord, itemFlags)) {
        // A dye taken off again shows the item's own colours.
        delete component->colorA;
        delete component->colorB;
        // The component lives on after this, so the pointers must not keep the freed colours; null
        // also makes a second call harmless.
        component->colorA = component->colorB = nullptr;
        return;
    }
    ColorShift shift;
    ConstItemColorUnpack(dyeWord, itemFlags, dyeByte, &shift);
    CompositeComponentSetColor(component, shift);
}

}  // namespace

float CompositePlayerScale(u32 profession, u32 sex, i32 height) {
    ASSERTMSG(profession < arrsize(s_scaleBase), "profession < arrsize(s_scaleBase)");
    const float base = s_scaleBase[profession] - (sex ? 0.06f : 0.0f);
    const float lo = base - 0.08f, hi = base + 0.08f;
    return lo + (float)(height + 8) * (hi - lo) / 15.0f;
}

// Settles on race, sex and profession first, since the skeleton, the lists and the colours all
// depend on them, then makes the model and fills the base parts. Painting is left to Update().
CICompositePlayer::CICompositePlayer(u32 flags, u32 resolution, u32 appearance, const Vec3* position)
    : m_appearance(appearance), m_flags(flags), m_resolution(resolution ? 1 : 0) {
    for (u32 c = 0; c < COMPOSITE_COMPONENTS; ++c) {
        CompositeComponentInit(&m_componentBase[c]);
        CompositeComponentInit(&m_componentItem[c]);
    }
    m_race = Field(appearance, CHAR_APPEARANCE_RACE);
    m_sex = Field(appearance, CHAR_APPEARANCE_SEX);
    m_profession = Field(appearance, CHAR_APPEARANCE_PROFESSION);
    // Logged before the values are replaced, so the message shows what came in. The search below
    // counts with these values, so they must be in range by then.
    if (m_race >= RACES || m_sex >= SEXES || m_profession >= COMPOSITE_PROFESSION_NONE) {
        LogMsgA(LOG_ERROR, "Composite: appearance 0x%08x out of range [race %u, sex %u, profession %u]; read as 0",
                appearance, m_race, m_sex, m_profession);
        if (m_race >= RACES)
            m_race = 0;
        if (m_sex >= SEXES)
            m_sex = 0;
        if (m_profession >= COMPOSITE_PROFESSION_NONE)
            m_profession = 0;
    }
    const u32 race0 = m_race, sex0 = m_sex, profession0 = m_profession;
    bool found = HasAssets(flags, m_race, m_sex, m_profession, true);
    // Counts like an odometer: race turns fastest, then sex, then profession. From race 2, sex 0,
    // profession 3 it tries races 0 and 1, then sex 1 with races 2, 0 and 1, then profession 4
    // with race 2 and sex 0. It ends when the profession is back at its start, with all
    // combinations tried.
    while (!found) {
        m_race = (m_race + 1) % RACES;
        if (m_race == race0) {
            m_sex ^= 1;
            if (m_sex == sex0) {
                m_profession = (m_profession + 1) % COMPOSITE_PROFESSION_NONE;
                if (m_profession == profession0)
                    break;
            }
        }
        found = HasAssets(flags, m_race, m_sex, m_profession, false);
        if (found)
            LogMsgA(LOG_PERF, "Composite: %s [race %u, sex %u, profession %u]", "Substituting", m_race, m_sex,
                    m_profession);
    }
    if (!found) {
        // Nothing to build a body from: an empty model keeps the caller going.
        LogMsgA(LOG_PERF, "Failed to find any composite assets");
        m_race = race0;
        m_sex = sex0;
        m_profession = profession0;
        // The components get no parts in this case, but m_model is set, which SetAppearance()
        // asserts.
        m_model = ModelCreateAt(u"", position);
        return;
    }
    const u32 skeletonType = (flags & COMPOSITE_CREATE_ALT_SKELETON) ? COMPOSITE_TYPE_SKELETON_ALT
                                                                     : COMPOSITE_TYPE_SKELETON;
    // Not null, and its file not 0: HasAssets() checked the same type, race, sex and profession.
    const CompositeRecord* skeleton = FirstRecord(skeletonType, m_race, m_profession);
    const u32 modelFlags = MODEL_FLAGS_PLAYER | ((flags & COMPOSITE_CREATE_MODEL_FLAGS_ALT) ? MODEL_FLAGS_ALT : 0);
    m_model = CreateSkeletonModel(skeleton->file[m_sex ? (u32)COMPOSITE_FILE_GEOMETRY_SEX1 : 0u], position, modelFlags, m_resolution);
    ModelSetScale(m_model, CompositePlayerScale(m_profession, m_sex, CharCliAppearanceUnpack(CHAR_APPEARANCE_HEIGHT,
                                                                                             appearance)));
    SetFace();
    SetHair();
    const ColorRecord* skin = PickColor(ConstColorSkinGet, SplitSkinColor, Field(appearance, CHAR_APPEARANCE_SKIN_COLOR),
                                        m_race, m_sex, m_profession);
    // Only the skin colour is set on the body parts, as colour B. A part without an id is left
    // out, as it has nothing to colour.
    for (u32 c = 3; c <= 6; ++c) {
        SetBase(c, FirstId(s_baseType[c], m_race, m_profession));
        if (skin && m_componentBase[c].m_id)
            CompositeComponentSetColorB(&m_componentBase[c], *skin);
    }
    Queue();
}

CICompositePlayer::~CICompositePlayer() {
    for (u32 c = COMPOSITE_COMPONENTS; c-- > 0;)
        CompositeComponentClear(&m_componentItem[c]);
    for (u32 c = COMPOSITE_COMPONENTS; c-- > 0;)
        CompositeComponentClear(&m_componentBase[c]);
}

void CICompositePlayer::SetBase(u32 component, u32 id) {
    CompositeComponent* base = &m_componentBase[component];
    if (!id) {
        CompositeComponentClear(base);
        return;
    }
    u32 scaled = 0;
    CompositeComponentSet(base, id, m_sex, m_resolution, &scaled);
    if (scaled)
        m_substitutes |= 1u << component;
}

// The face number runs on through the races' ranges. With counts of 5, 4 and 6, face 7 is past the
// first 5 and below 9, so it is race 1, index 2. A number past all ranges stays with the own race
// and is wrapped by Pick().
void CICompositePlayer::SetFace() {
    const u32 face = Field(m_appearance, CHAR_APPEARANCE_FACE);
    u32 race = m_race, index = face;
    if (CompositeIsProfession(m_profession)) {
        u32 first = 0;
        for (u32 r = 0; r < RACES; ++r) {
            const u32 count = ConstCharGetAppearanceCount(CHAR_APPEARANCE_FACE, r, m_profession, m_sex);
            if (face < first + count) {
                race = r;
                index = face - first;
                break;
            }
            first += count;
        }
    }
    SetBase(0, Pick(FaceType(m_sex), race, m_race, m_profession, index));
    CompositeComponent* base = &m_componentBase[0];
    if (!base->m_id)
        return;
    // On the face, colour A is the hair's and colour B the skin's. The hair part uses only A and
    // the body parts only B, so a new hair colour has to reach both face and hair.
    if (const ColorRecord* hair = PickColor(ConstColorHairGet, SplitHairColor,
                                            Field(m_appearance, CHAR_APPEARANCE_HAIR_COLOR), m_race, m_sex,
                                            m_profession))
        CompositeComponentSetColorA(base, *hair);
    if (const ColorRecord* skin = PickColor(ConstColorSkinGet, SplitSkinColor,
                                            Field(m_appearance, CHAR_APPEARANCE_SKIN_COLOR), m_race, m_sex,
                                            m_profession))
        CompositeComponentSetColorB(base, *skin);
}

// Reads m_appearance, as SetFace() does, so a new appearance must be stored there before the call.
void CICompositePlayer::SetHair() {
    u32 index = 0, race = 0;
    Split(SplitHairStyle, Field(m_appearance, CHAR_APPEARANCE_HAIR_STYLE), m_profession, m_sex, m_race, &index,
          &race);
    SetBase(2, Pick(HairType(m_sex), race, m_race, m_profession, index));
    if (!m_componentBase[2].m_id)
        return;
    if (const ColorRecord* hair = PickColor(ConstColorHairGet, SplitHairColor,
                                            Field(m_appearance, CHAR_APPEARANCE_HAIR_COLOR), m_race, m_sex,
                                            m_profession))
        CompositeComponentSetColorA(&m_componentBase[2], *hair);
}

// Returns 1 when the player now shows the appearance, also if nothing differed, and 0 when a new
// player has to be created. In that case the parts and m_appearance are untouched.
int CICompositePlayer::SetAppearance(u32 appearance, float* scale) {
    ASSERTMSG(m_model, "m_model");
    if (scale)
        *scale = ModelGetScale(m_model);
    // Compared with the appearance last asked for, not with m_race, m_sex and m_profession, which
    // the constructor may have substituted. Otherwise a substituted player would count as changed
    // at each call. Bits outside the fields make no difference.
    auto changed = [&](u32 field) { return Field(appearance, field) != Field(m_appearance, field); };
    bool any = false;
    for (u32 field = 0; field < CHAR_APPEARANCES; ++field)
        any = any || changed(field);
    if (!any)
        return 1;
    // The skeleton was chosen from these three and can't be exchanged in a living model.
    if (changed(CHAR_APPEARANCE_RACE) || changed(CHAR_APPEARANCE_SEX) || changed(CHAR_APPEARANCE_PROFESSION))
        return 0;
    const bool face = changed(CHAR_APPEARANCE_FACE), hairColor = changed(CHAR_APPEARANCE_HAIR_COLOR);
    const bool hairStyle = changed(CHAR_APPEARANCE_HAIR_STYLE), skinColor = changed(CHAR_APPEARANCE_SKIN_COLOR);
    const bool height = changed(CHAR_APPEARANCE_HEIGHT);
    // Must stand between the comparisons above, which need the old value, and SetFace() and
    // SetHair() below, which read the new one.
    m_appearance = appearance;
    const float newScale =
        CompositePlayerScale(m_profession, m_sex, CharCliAppearanceUnpack(CHAR_APPEARANCE_HEIGHT, appearance));
    // Height is a matter of model scale alone and needs no rebuild.
    if (height)
        ModelSetScale(m_model, newScale);
    if (scale)
        *scale = newScale;
    if (skinColor) {
        if (const ColorRecord* skin = PickColor(ConstColorSkinGet, SplitSkinColor,
                                                Field(appearance, CHAR_APPEARANCE_SKIN_COLOR), m_race, m_sex,
                                                m_profession)) {
            for (u32 c : {0u, 3u, 4u, 5u, 6u}) {
                if (m_componentBase[c].m_id)
                    CompositeComponentSetColorB(&m_componentBase[c], *skin);
            }
        }
        // Sets the bits of all components, items included, so everything is painted again and not
        // only the five parts recoloured above.
        m_textureDirty |= (1u << COMPOSITE_COMPONENTS) - 1;
    }
    // SetFace() also sets the face's colours, so it runs for a colour change too; the geometry is
    // marked only when the face itself is another one.
    if (face || hairColor || skinColor) {
        SetFace();
        m_textureDirty |= 1u << 0;
        if (face)
            m_geometryDirty |= 1u << 0;
    }
    if (hairColor || hairStyle) {
        SetHair();
        m_textureDirty |= 1u << 2;
        if (hairStyle)
            m_geometryDirty |= 1u << 2;
    }
    // A change of height alone sets no dirty bit and so has nothing to queue.
    if (m_textureDirty || m_geometryDirty)
        Queue();
    return 1;
}

// Puts an item part on the component that its record's type belongs to. The checks come before any
// change, so a return of 0 leaves the player as it was. An unknown id has no record, passes the
// first two checks and is caught by the component check.
u32 CICompositePlayer::SetItem(u32 id, u32 dyeWord, u32 itemFlags, u32 dyeByte) {
    const CompositeRecord* record = CompositeDataGetRecord(id);
    const u32 component = record ? CompositeDataGetComponent(CompositeDataRecordType(*record))
                                 : COMPOSITE_COMPONENT_NONE;
    if (record && CompositeDataRecordProfession(*record) != m_profession) {
        LogMsgA(LOG_ERROR, "Composite item %u is not compatible with character profession %u", id, m_profession);
        return 0;
    }
    if (record && (record->word & COMPOSITE_WORD_DEV_BIT)) {
        LogMsgA(LOG_ERROR, "Composite::ValidateComposite(): Composite item %u marked with DEV flag used in LIVE build",
                id);
        return 0;
    }
    if (component >= COMPOSITE_COMPONENT_NONE) {
        LogMsgA(LOG_ERROR, "CICompositePlayer::SetItem(): Undefined component for composite item %u.", id);
        return 0;
    }
    CompositeComponent* item = &m_componentItem[component];
    // The same id again, as for a new dye, keeps the loaded part and its geometry; only the
    // colours and the texture are redone.
    if (item->m_id != id) {
        u32 scaled = 0;
        CompositeComponentSet(item, id, m_sex, m_resolution, &scaled);
        if (scaled)
            m_substitutes |= 1u << component;
        m_geometryDirty |= 1u << component;
    }
    ApplyItemColor(item, dyeWord, itemFlags, dyeByte);
    // The costume tables count professions from 0, hence the minus 1. This step only hides;
    // showing the head again is left to AttachItem() and RemoveItem().
    if (CompositeIsProfession(m_profession)) {
        if (ConstCostumeFindBody(id, m_profession - 1) == COMPOSITE_COSTUME_BODY_SET_HIDES_HEAD)
            Hide(HIDE_HEAD_AND_HAIR, true);
        if (IsFaceHidingHatSet(ConstCostumeFindHat(id, m_profession - 1)))
            Hide(HIDE_HEAD, true);
    }
    m_textureDirty |= 1u << component;
    Queue();
    return 1;
}

// Doesn't queue, so that several components can be cleared in one go. The caller must queue,
// directly or through Hide().
void CICompositePlayer::ClearItemComponent(u32 component) {
    CompositeComponentClear(&m_componentItem[component]);
    m_geometryDirty |= 1u << component;
    m_textureDirty |= 1u << component;
}

void CICompositePlayer::ClearItems() {
    for (u32 c = 0; c < COMPOSITE_COMPONENTS; ++c)
        ClearItemComponent(c);
    Queue();
}

// Works out the wanted masks and hands SetVisibility() just the bits that differ. With all eight
// visible, hiding 0b111 gives a base mask of 0xF8, so baseClear is 0b111 and baseSet is 0. Base
// and item parts are switched together.
void CICompositePlayer::Hide(u32 components, bool hide) {
    const u16 base = hide ? (u16)(m_baseVisible & ~components) : (u16)(m_baseVisible | components);
    const u16 item = hide ? (u16)(m_itemVisible & ~components) : (u16)(m_itemVisible | components);
    SetVisibility(base & ~m_baseVisible, m_baseVisible & ~base, item & ~m_itemVisible, m_itemVisible & ~item);
}

// Clears before it sets, so a bit named in both ends up visible.
void CICompositePlayer::SetVisibility(u32 baseSet, u32 baseClear, u32 itemSet, u32 itemClear) {
    const u16 base = (u16)((m_baseVisible & ~baseClear) | baseSet);
    const u16 item = (u16)((m_itemVisible & ~itemClear) | itemSet);
    // Only bits that really flipped become dirty; hiding what is already hidden causes no rebuild.
    const u16 changed = (u16)((base ^ m_baseVisible) | (item ^ m_itemVisible));
    m_baseVisible = base;
    m_itemVisible = item;
    m_geometryDirty |= changed;
    m_textureDirty |= changed;
    Queue();
}

// Goes by the item data of the slot, not by a component, since the costume slots have none.
bool CICompositePlayer::HasHidingHat() const {
    return IsFaceHidingHat(m_slotItemData[COMPOSITE_SLOT_COSTUME_HEAD].fileId);
}

// Expects the slot's item data to be filled in already. Costume slots change what is visible,
// composite items become component parts, and other items are linked as models of their own.
void CICompositePlayer::AttachItem(u32 slot) {
    const ItemData& block = m_slotItemData[slot];
    const bool headHidingBody = IsHeadHidingBody(m_slotItemData[COMPOSITE_SLOT_COSTUME_BODY].fileId);
    if (slot == COMPOSITE_SLOT_COSTUME_HEAD) {
        ClearItemComponent(1);
        ClearItemComponent(2);
        // A costume body that hides the head wins over the hat, so the hat is asked about only
        // without one.
        if (headHidingBody) {
            Hide(HIDE_HEAD_AND_HAIR, true);
        } else {
            // The order matters: showing switches on all three components, so the face has to be
            // hidden after it.
            Hide(HIDE_HEAD_AND_HAIR, false);
            if (HasHidingHat())
                Hide(HIDE_HEAD, true);
        }
        return;
    }
    if (slot == COMPOSITE_SLOT_COSTUME_BODY) {
        // Hides or shows depending on the new body. A hat that hides the face must have its say
        // afterwards, because showing would uncover the face.
        Hide(HIDE_HEAD_AND_HAIR, headHidingBody);
        if (HasHidingHat())
            Hide(HIDE_HEAD, true);
        return;
    }
    if (!block.fileId) {
        LogMsgA(LOG_ERROR, "Composite: item %u in slot %u names no file", m_slotItemId[slot], slot);
        return;
    }
    // The flag decides here, in RefreshItem() and in RemoveItem() alike, so an item has to keep it
    // while worn or it would be removed the wrong way.
    if (block.flags & COMPOSITE_ITEM_FLAG_COMPOSITE)
        SetItem(block.fileId, block.dyeColor, block.flags, block.dyeVariant);
    else
        LinkAttach(slot, slot);
}

void CICompositePlayer::RefreshItem(u32 slot) {
    // The costume slots have no component of their own: their parts live in
    // the slots they cover.
    if (slot == COMPOSITE_SLOT_COSTUME_BODY || slot == COMPOSITE_SLOT_COSTUME_HEAD)
        return;
    const ItemData& block = m_slotItemData[slot];
    if (!(block.flags & COMPOSITE_ITEM_FLAG_COMPOSITE)) {
        LinkRefresh(slot);
        return;
    }
    if (block.fileId)
        SetItem(block.fileId, block.dyeColor, block.flags, block.dyeVariant);
}

// Must run while the slot still holds the data of the item that leaves: the tests for the hat and
// the body below read it from there.
void CICompositePlayer::RemoveItem(u32 slot) {
    const ItemData& block = m_slotItemData[slot];
    const bool headHidingBody = IsHeadHidingBody(m_slotItemData[COMPOSITE_SLOT_COSTUME_BODY].fileId);
    if (slot == COMPOSITE_SLOT_COSTUME_BODY) {
        // Shows face and hair again, and then lets a hat that is still worn hide the face.
        if (headHidingBody)
            Hide(HIDE_HEAD_AND_HAIR, false);
        if (HasHidingHat())
            Hide(HIDE_HEAD, true);
        return;
    }
    if (slot == COMPOSITE_SLOT_COSTUME_HEAD) {
        // The hat tested is the one being taken off. Its face comes back first, and a worn body
        // that hides the head covers it again right after.
        if (HasHidingHat())
            Hide(HIDE_HEAD, false);
        if (headHidingBody)
            Hide(HIDE_HEAD_AND_HAIR, true);
        return;
    }
    if (!(block.flags & COMPOSITE_ITEM_FLAG_COMPOSITE)) {
        LinkRemove(slot);
        return;
    }
    const CompositeRecord* record = CompositeDataGetRecord(block.fileId);
    const u32 component = record ? CompositeDataGetComponent(CompositeDataRecordType(*record))
                                 : COMPOSITE_COMPONENT_NONE;
    if (component >= COMPOSITE_COMPONENT_NONE) {
        LogMsgA(LOG_ERROR, "CICompositePlayer::RemoveItem(): Undefined component for composite item %u.",
                block.fileId);
        return;
    }
    // A component that another slot's item has taken since stays as it is.
    if (m_componentItem[component].m_id != block.fileId)
        return;
    // By now the component is known to hold this very item, so clearing it can't strip what
    // another slot has put on.
    ClearItemComponent(component);
    // Components 1 and 2 share a piece (a hood over the hair): one goes with the other.
    if (component == 1)
        ClearItemComponent(2);
    else if (component == 2)
        ClearItemComponent(1);
    Queue();
}

int CICompositePlayer::Update() {
    constexpr u16 SHARED_TEXTURES = 1u << 0 | 1u << 1 | 1u << 2;
    // If one of the components 0 to 2 is dirty on entry, all three are painted again, in the order
    // of their numbers: 0b100 becomes 0b111.
    if (m_textureDirty & SHARED_TEXTURES)
        m_textureDirty |= SHARED_TEXTURES;
    LinkUpdate();
    for (u32 c = 0; c < COMPOSITE_COMPONENTS; ++c) {
        if (!(m_substitutes >> c & 1))
            continue;
        u32 baseLeft = 0, itemLeft = 0;
        CompositeComponentRefreshScaled(&m_componentBase[c], &baseLeft);
        CompositeComponentRefreshScaled(&m_componentItem[c], &itemLeft);
        if (!baseLeft && !itemLeft) {
            m_substitutes &= ~(1u << c);
            m_geometryDirty |= 1u << c;
            m_textureDirty |= 1u << c;
        }
    }
    if (!m_geometryDirty && !m_textureDirty)
        return m_substitutes == 0;
    // The positions in the geometry list are given out anew below, so the old ones must not
    // survive for items that no longer add geometry.
    std::fill(std::begin(m_componentClassIndex), std::end(m_componentClassIndex), (u8)COMPOSITE_CLASS_INDEX_NONE);
    // A component adds up to two ids, one for the base and one for an item laid over it, so the
    // array needs room for twice the components.
    u32 geometry[COMPOSITE_GEOMETRIES];
    u32 count = 0;
    for (u32 c = 0; c < COMPOSITE_COMPONENTS; ++c) {
        const CompositeComponent& base = m_componentBase[c];
        const CompositeComponent& item = m_componentItem[c];
        const bool baseShown = (m_baseVisible >> c & 1) && base.m_id;
        const bool itemShown = (m_itemVisible >> c & 1) && item.m_id;
        const bool texture = m_textureDirty >> c & 1;
        u32 itemOverlay = 0;
        const u32 itemGeometry = itemShown ? CompositeComponentGetGeometry(&item, &itemOverlay) : 0;
        if (baseShown) {
            u32 overlay = 0;
            const u32 baseGeometry = CompositeComponentGetGeometry(&base, &overlay);
            // An item with geometry replaces the base's unless it is marked as an overlay. So a
            // full item leaves one id, an overlay leaves two, and an item with textures only keeps
            // the base's.
            if (baseGeometry && !(itemGeometry && !itemOverlay))
                geometry[count++] = baseGeometry;
            // The base is painted before the item, so the item's texture ends up on top. This also
            // happens when the item has replaced the base's geometry.
            if (texture)
                CompositeComponentBlit(&base, m_model, m_profession, m_sex, c, m_resolution);
        }
        if (itemShown) {
            if (itemGeometry) {
                // Taken before the count goes up, so it is the item's own position: with a base at
                // 0 and an overlay at 1, it is 1. GetItemClassFlags() uses it as the index into
                // m_classFlags.
                m_componentClassIndex[c] = (u8)count;
                geometry[count++] = itemGeometry;
            }
            if (texture)
                CompositeComponentBlit(&item, m_model, m_profession, m_sex, c, m_resolution);
        }
    }
    // An empty list is not sent, so the model keeps the geometry it had. A change of texture alone
    // doesn't send the list either.
    if (count && m_geometryDirty)
        ModelSetGeometryIds(m_model, count, geometry, m_classFlags);
    m_geometryDirty = 0;
    m_textureDirty = 0;
    return m_substitutes == 0;
}

// For a component item the answer comes from the geometry list of the last Update(), so a change
// since then isn't in it yet.
u32 CICompositePlayer::GetItemClassFlags(u32 slot) {
    const ItemData& block = m_slotItemData[slot];
    if (!m_slotItemId[slot] && !block.fileId)
        return 0;
    if (!(block.flags & COMPOSITE_ITEM_FLAG_COMPOSITE))
        return LinkClassFlags(slot);
    const CompositeRecord* record = CompositeDataGetRecord(block.fileId);
    const u32 component = record ? CompositeDataGetComponent(CompositeDataRecordType(*record))
                                 : COMPOSITE_COMPONENT_NONE;
    if (component >= COMPOSITE_COMPONENT_NONE) {
        LogMsgA(LOG_ERROR, "CICompositePlayer::GetItemClassFlags(): Undefined component for composite item %u.",
                block.fileId);
        return 0;
    }
    // No index means that the item added no geometry to the list, because it is hidden or has
    // none.
    const u8 index = m_componentClassIndex[component];
    return index == COMPOSITE_CLASS_INDEX_NONE ? 0 : m_classFlags[index];
}

// With the flag a model may be linked only once it has loaded; without it, at once.
int CICompositePlayer::CanLink(HModel linkModel) {
    return (m_flags & COMPOSITE_CREATE_LINK_WHEN_LOADED) ? (ModelIsLoaded(linkModel) ? 1 : 0) : 1;
}

// Draws the tabard or team colour into the tabard texture and wears the emblem as the base part of
// component 7. One of the two inputs is enough.
void CICompositePlayer::SetEmblem(u32 teamColorId, const GuildCape* tabard) {
    if (!teamColorId && !tabard) {
        LogMsgA(LOG_ERROR, "Composite: emblem without team colour or tabard");
        return;
    }
    u32 count = 0;
    // The count is tested before the list is used, so emblems[0] further down exists.
    const u16* emblems = CompositeDataLookup(COMPOSITE_TYPE_EMBLEM, m_race, m_profession, &count);
    if (!count) {
        LogMsgA(LOG_ERROR, "Composite: no emblems found for profession %u", m_profession);
        return;
    }
    HGrTexture texture = nullptr;
    ModelGetTexture(m_model, COMPOSITE_BLIT_TABARD, &texture, nullptr);
    if (!texture) {
        LogMsgA(LOG_ERROR, "Composite: emblem texture not found in model for profession %u", m_profession);
        return;
    }
    CompositeTexDrawTabard(texture, m_resolution, teamColorId, tabard);
    HandleClose(texture);
    if (teamColorId) {
        u32 argb = 0;
        ConstColorGetTeamColor(&argb, teamColorId);
        // Red, green and blue as fractions of 255: 0xFF8000 gives 1.0, about 0.5 and 0. The top
        // byte isn't used and the fourth value stays 0.
        const float value[4] = {(float)(argb >> 16 & 0xFF) / 255.0f, (float)(argb >> 8 & 0xFF) / 255.0f,
                                (float)(argb & 0xFF) / 255.0f, 0.0f};
        ModelSetVector(m_model, TEAM_COLOR_PARAM, value);
    }
    constexpr u32 EMBLEM = 7;
    // A new tabard on the same emblem part needs only painting, so the part is loaded and its
    // geometry marked just when the id differs.
    if (m_componentBase[EMBLEM].m_id != emblems[0]) {
        SetBase(EMBLEM, emblems[0]);
        m_geometryDirty |= 1u << EMBLEM;
    }
    m_textureDirty |= 1u << EMBLEM;
    Queue();
}

// Takes off the part alone; the tabard texture and the team colour set on the model stay as they
// were last drawn.
void CICompositePlayer::ClearEmblem() {
    constexpr u32 EMBLEM = 7;
    CompositeComponentClear(&m_componentBase[EMBLEM]);
    m_geometryDirty |= 1u << EMBLEM;
    m_textureDirty |= 1u << EMBLEM;
    Queue();
}

// Layout: the appearance, the number of items, then three blocks of five words from 2, 7 and 12 on
// with ids, dye words and dye variants. Words not filled are 0.
void CICompositePlayer::GetSummary(u32 words[17]) const {
    std::fill(words, words + 17, 0u);
    words[0] = m_appearance;
    u32 count = 0;
    // The order of slots is fixed but the entries are packed: if slot 4 is empty, slot 2 comes
    // first. So a position doesn't tell the slot, only that the three blocks belong together.
    for (u32 slot : {4u, 2u, 6u, 3u, 5u}) {
        const ItemData& block = m_slotItemData[slot];
        if (!(block.flags & COMPOSITE_ITEM_FLAG_COMPOSITE) || !block.fileId)
            continue;
        words[2 + count] = block.fileId;
        words[7 + count] = block.dyeColor;
        // 0 means not dyed, so a dyed item whose variant is 0 gets the default instead to stay
        // distinct.
        words[12 + count] =
            (block.flags & COMPOSITE_ITEM_FLAG_DYED) ? (block.dyeVariant ? block.dyeVariant : SUMMARY_COLOR_DEFAULT) : 0;
        ++count;
    }
    words[1] = count;
}

// Prefers the geometry shared by both sexes, then the one for the player's sex; without a player
// that is sex 0. It returns 0 after logging and, unlike CreateItemModel(), doesn't try the other
// sex.
u32 CICompositePlayer::GetCompositeGeometry(u32 id, const CICompositePlayer* player) {
    const CompositeRecord* record = CompositeDataGetRecord(id);
    if (!record || CompositeDataRecordType(*record) < COMPOSITE_TYPE_FIRST_ITEM) {
        LogMsgA(LOG_ERROR, "CICompositePlayer::GetCompositeGeometry(): Composite id %u is not an item.", id);
        return 0;
    }
    u32 geometry = record->file[COMPOSITE_FILE_GEOMETRY_SHARED];
    if (!geometry)
        geometry = record->file[player && player->m_sex ? COMPOSITE_FILE_GEOMETRY_SEX1 : COMPOSITE_FILE_GEOMETRY_SEX0];
    if (!geometry)
        LogMsgA(LOG_ERROR, "CICompositePlayer::GetCompositeGeometry(): Composite id %u does not have a geometry file.",
                id);
    return geometry;
}

// A model of one item without a wearer. Each failure gives an empty model after a log line, so the
// caller still has something to place.
HModel CICompositePlayer::CreateItemModel(const CICompositePlayer* player, u32 itemId, const Vec3* position) {
    ASSERTMSG(itemId, "itemId");
    const Vec3 origin = {0, 0, 0};
    const ItemData* data = ItemCliGetData(itemId);
    if (!data || !(data->flags & COMPOSITE_ITEM_FLAG_COMPOSITE)) {
        LogMsgA(LOG_ERROR, "CICompositePlayer::CreateItemModel(): item %u is not a composite item.", itemId);
        return ModelCreateAt(u"", &origin);
    }
    const u32 id = data->fileId;
    const CompositeRecord* record = CompositeDataGetRecord(id);
    if (!record || CompositeDataRecordType(*record) < COMPOSITE_TYPE_FIRST_ITEM) {
        LogMsgA(LOG_ERROR, "CICompositePlayer::CreateItemModel(): Composite id %u is not an item.", id);
        return ModelCreateAt(u"", &origin);
    }
    // Shared geometry is a complete model file, so it is loaded directly, with no skeleton and no
    // dye.
    if (const u32 shared = record->file[COMPOSITE_FILE_GEOMETRY_SHARED]) {
        wchar path[FILE_ID_PATH_CHARS];
        FileIdToPath(shared, path);
        return ModelCreateAt(path, &origin);
    }
    u32 sex = player ? player->m_sex : 0;
    u32 geometry = record->file[sex ? COMPOSITE_FILE_GEOMETRY_SEX1 : COMPOSITE_FILE_GEOMETRY_SEX0];
    if (!geometry) {
        // The sex is switched along with the geometry, because the skeleton and the textures below
        // must be of the same sex as the geometry.
        sex ^= 1;
        geometry = record->file[sex ? COMPOSITE_FILE_GEOMETRY_SEX1 : COMPOSITE_FILE_GEOMETRY_SEX0];
    }
    if (!geometry) {
        LogMsgA(LOG_ERROR, "CICompositePlayer::CreateItemModel(): No geometry defined for composite id %u.", id);
        return ModelCreateAt(u"", &origin);
    }
    const u32 profession = CompositeDataRecordProfession(*record);
    const CompositeRecord* skeleton = nullptr;
    // The range is checked first because the chapter and the skeleton list are both looked up by
    // profession.
    if (profession < COMPOSITE_PROFESSION_NONE) {
        const u32 chapter = ConstCharGetProfessionChapter(profession);
        // Uses the race of the chapter that brought the profession: chapter 2 gives race 1, and
        // chapter 0 gives race 0.
        skeleton = FirstRecord(COMPOSITE_TYPE_SKELETON, chapter ? chapter - 1 : 0, profession);
    }
    const u32 skeletonFile = skeleton ? skeleton->file[sex ? (u32)COMPOSITE_FILE_GEOMETRY_SEX1 : 0u] : 0;
    if (!skeletonFile) {
        LogMsgA(LOG_ERROR, "Composite: Failed to find skeleton for composite item %u", id);
        return ModelCreateAt(u"", &origin);
    }
    HModel model = CreateSkeletonModel(skeletonFile, position, MODEL_FLAGS_ARMOR_ONLY, 1);
    ModelSetGeometryIds(model, 1, &geometry, nullptr);
    // Exists just long enough to paint the item once. It is cleared only after the blit, which
    // reads its textures and colours.
    CompositeComponent temporary;
    CompositeComponentInit(&temporary);
    CompositeComponentSet(&temporary, id, sex, 1, nullptr);
    ApplyItemColor(&temporary, data->dyeColor, data->flags, data->dyeVariant);
    const u32 component = CompositeDataGetComponent(CompositeDataRecordType(*record));
    if (component < COMPOSITE_COMPONENT_NONE)
        CompositeComponentBlit(&temporary, model, profession, sex, component, 1);
    CompositeComponentClear(&temporary);
    return model;
}

// Missing assets don't make this fail: the constructor then leaves an empty model. The scale is
// read from the model, so it includes profession, sex and height, and the caller gets its own
// handle of the model.
HCompositePlayer CompositeCreatePlayer(u32 flags, u32 resolution, u32 appearance, const Vec3* position,
                                       HModel* model, float* scale) {
    auto* player = new CICompositePlayer(flags, resolution, appearance, position);
    HandleRec* handle = CompositeMakeHandle(player, "HCompositePlayer");
    if (model)
        *model = HandleDuplicate(player->m_model);
    if (scale)
        *scale = ModelGetScale(player->m_model);
    return handle;
}
