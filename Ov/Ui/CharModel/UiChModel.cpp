// A character's animated model for the character screens and the pregame
// scene: the composite of its look and items, its fade, its animations and
// the graphics models it hands to whoever draws it.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/GrScene.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/CharModel/UiCharModel.h"

namespace {

// The focused model, held without a reference: SetFocus sets it and the destructor clears it.
// SetAppearance compares against it to register a newly made composite as the controlled player.
UiChModel* s_focus = nullptr;

// The dye slots a starter item may take (ConstItemColorGetSlot), the first
// being the default.
constexpr u32 DYE_SLOTS = 8;
constexpr u32 STARTER_TYPES = 4;
// Fade speed in opacity per second.
constexpr float OPACITY_RATE = 4;
// Play flags: a new model starts its idle blended, a first one plainly.
constexpr u32 PLAY_FLAGS_REPLACED = 2;
constexpr u32 PLAY_FLAGS_FIRST = 0;
// The body scales that MeasureHeight compares.
constexpr i32 HEIGHT_SMALLEST = -8;
constexpr i32 HEIGHT_LARGEST = 7;

// Packing -1 gives the mask of the height field. The old height is cleared before the new one is
// or-ed in, or bits of both would mix.
u32 WithHeight(u32 appearance, i32 height) {
    const u32 mask = CharCliAppearancePack(CHAR_APPEARANCE_HEIGHT, -1);
    return (appearance & ~mask) | CharCliAppearancePack(CHAR_APPEARANCE_HEIGHT, height);
}

bool HasSequences(HModel model) {
    TGrowArray<u32> ids;
    ModelGetSequenceIds(model, &ids);
    return ids.Count() != 0;
}

}  // namespace

UiChModel::UiChModel() {
    for (TGrowArray<u32>& ids : m_sequence)
        ids.SetChunk(64);
    // Kinds 0 and 2 have a zero here and stay empty, so PlaySequence falls back to the idle list
    // for them until SetSequences fills them.
    const u32 defaults[SEQUENCE_KINDS] = {0, DEFAULT_SEQUENCE_IDLE, 0, 0x7F6FAA22, 0xC2420D5A, 0xD0EB63A4, 0x372E7A83};
    for (u32 kind = 0; kind < SEQUENCE_KINDS; ++kind) {
        if (defaults[kind])
            m_sequence[kind].Add(defaults[kind]);
    }
}

UiChModel::~UiChModel() {
    ASSERT(!m_refCount);
    if (s_focus == this) {
        s_focus = nullptr;
        CompositeSetControlledPlayer(nullptr);
    }
    CloseGathered();
    // The link is undone while m_model is still open, so this has to come before the handles below
    // are closed.
    if (m_linked) {
        ModelUnlink(m_model, m_linkKey, m_linked);
        HandleClose(m_linked);
    }
    HandleCloseSafe(m_composite);
    HandleCloseSafe(m_model);
}

void UiChModel::AddRef() {
    ASSERT(m_refCount > 0);
    ++m_refCount;
}

void UiChModel::Release() {
    ASSERT(m_refCount > 0);
    if (!--m_refCount)
        delete this;
}

UiChModel* UiChModel::GetFocus() {
    return s_focus;
}

void UiChModel::CloseGathered() {
    for (HGrModel model : m_gathered)
        HandleClose(model);
    m_gathered.SetCount(0);
}

void UiChModel::SetAppearance(u32 appearance) {
    m_appearance = appearance;
    // When the composite takes the look in place, the model, its animation and the gathered
    // handles carry on; a refusal or a missing composite leads to the rebuild below.
    if (m_composite && CompositeSetAppearance(m_composite, appearance, nullptr))
        return;
    HandleCloseSafe(m_composite);
    HModel model = nullptr;
    m_composite = CompositeCreatePlayer(COMPOSITE_CREATE_PREVIEW, 0, appearance, &m_position, &model, 0);
    if (!m_composite || !model) {
        // The look comes from the character list: a look the composites
        // cannot build leaves the character without a model, not the game.
        LogMsg(LOG_ERROR, u"UiChModel::SetAppearance ERROR: no model for appearance 0x%08X", appearance);
        HandleCloseSafe(m_composite);
        HandleCloseSafe(model);
        m_composite = nullptr;
        CloseGathered();
        HandleCloseSafe(m_model);
        m_model = nullptr;
        // s_focus itself stays set, so a later look that does build is registered again as the
        // controlled player.
        if (s_focus == this)
            CompositeSetControlledPlayer(nullptr);
        return;
    }
    if (s_focus == this)
        CompositeSetControlledPlayer(m_composite);
    if (m_model) {
        HandleClose(m_model);
        m_model = model;
        PlaySequence(SEQUENCE_KIND_IDLE, PLAY_FLAGS_REPLACED);
        TGrowArray<HGrModel> scratch;
        ModelUpdate(m_model, 0, &scratch, 0);
    } else {
        m_model = model;
        PlaySequence(SEQUENCE_KIND_IDLE, PLAY_FLAGS_FIRST);
    }
    ModelSetPositionForward(m_model, &m_position, &m_forward);
    CloseGathered();
}

void UiChModel::DressStarter(u32 chapter, u32 color) {
    if (!m_composite)
        return;
    CompositeClearItems(m_composite);
    // A random dye is drawn first and kept only if color is not among the eight slot colours; a
    // match replaces it. Either way one dye serves all the starter items.
    u32 dye = ConstItemColorGetSlot(RandomGet() % DYE_SLOTS);
    for (u32 slot = 0; slot < DYE_SLOTS; ++slot) {
        if (ConstItemColorGetSlot(slot) == color) {
            dye = color;
            break;
        }
    }
    const u32 profession = (u32)CharCliAppearanceUnpack(CHAR_APPEARANCE_PROFESSION, m_appearance);
    for (u32 type = 0; type < STARTER_TYPES; ++type) {
        u32 second = 0;
        if (const u32 item = ConstItemGetStarter(chapter, profession, type, &second))
            CompositeSetItem(m_composite, item, dye, second);
    }
}

void UiChModel::ClearItems() {
    if (m_composite)
        CompositeClearItems(m_composite);
}

void UiChModel::AddItem(u32 itemId, u32 color, u32 second) {
    if (m_composite)
        CompositeSetItem(m_composite, itemId, color, second);
}

void UiChModel::SetSlotItem(u32 itemId, u32 slot) {
    ASSERT(slot < SLOT_ITEMS);
    // Recorded even without a composite, so GetSlotItem still answers. The whole table is passed
    // on because a change to either hand is worked out from both.
    m_slotItems[slot] = itemId;
    if (m_composite)
        UiCharModelApplyEquipment(m_composite, m_model, m_slotItems, nullptr, slot, 0);
}

void UiChModel::SetSequences(u32 kind, u32 count, const u32* ids) {
    ASSERTMSG(kind < SEQUENCE_KINDS, "sequence < arrsize(m_sequence)");
    ASSERT(ids || !count);
    m_sequence[kind].SetCount(0);
    m_sequence[kind].Append(ids, count);
}

void UiChModel::PlaySequence(u32 kind, u32 flags) {
    ASSERT(m_model);
    ASSERTMSG(kind < SEQUENCE_KINDS, "sequence < arrsize(m_sequence)");
    const TGrowArray<u32>& ids = m_sequence[kind];
    const TGrowArray<u32>& idle = m_sequence[SEQUENCE_KIND_IDLE];
    u32 sequenceId = 0;
    // A filled kind draws one of its ids at random, an empty one takes the first idle id, and with
    // both empty the id stays 0.
    if (ids.Count())
        sequenceId = ids[RandomGet() % ids.Count()];
    else if (idle.Count())
        sequenceId = idle[0];
    u32 count = 0, first = 0;
    ModelGetSequenceRange(m_model, sequenceId, &count, &first);
    // One id can cover a run of animations: with first 40 and count 3 the index is 40, 41 or 42.
    // With no match it is 0.
    m_sequenceIndex = count ? first + RandomGet() % count : 0;
    // A model without any sequence yet (its skeleton still loading, or a
    // composite without parts) has no length to give: it stays 0.
    ModelSequenceInfo info{};
    if (count || HasSequences(m_model))
        ModelGetSequenceInfo(m_model, m_sequenceIndex, &info);
    m_sequenceLength = info.seconds;
    m_time = 0;
    ModelPlaySequenceIndex(m_model, m_sequenceIndex, flags);
}

void UiChModel::Update(float seconds, TGrowArray<HGrModel>* models) {
    // Emptied before any early return, so a missing or fully faded model leaves no stale handles
    // for GetModels.
    CloseGathered();
    if (!m_model)
        return;
    // At 0.05 seconds a step is 0.2, so a full fade takes about a quarter second. fmin and fmax
    // stop exactly on the target, which lets the comparison with 0 below work.
    const float step = OPACITY_RATE * seconds;
    if (m_opacity < m_targetOpacity)
        m_opacity = std::fmin(m_opacity + step, m_targetOpacity);
    else if (m_opacity > m_targetOpacity)
        m_opacity = std::fmax(m_opacity - step, m_targetOpacity);
    ModelSetOpacity(m_model, (u32)std::lround(m_opacity * 255));
    m_time += seconds;
    // An invisible model is neither advanced nor gathered, and a pending random start waits until
    // it shows again.
    if (m_opacity == 0)
        return;
    float advance = seconds;
    if (m_flags & FLAG_RANDOM_START) {
        m_flags &= ~FLAG_RANDOM_START;
        // The draw gives 0 to 49 hundredths of the length: 25 on a 2 second animation starts it at
        // 0.5 seconds. That phase replaces this frame's seconds as the advance.
        m_time = (float)(RandomGet() % 50) * 0.01f * m_sequenceLength;
        advance = m_time;
    }
    TGrowArray<HGrModel> produced;
    ModelUpdate(m_model, advance, &produced, 0);
    // Duplicated so that m_gathered owns its handles, which CloseGathered later closes; GetModels
    // lends them out without duplicating again.
    for (HGrModel model : produced)
        m_gathered.Add(HandleDuplicate(model));
    if (models)
        GetModels(models);
}

void UiChModel::GetModels(TGrowArray<HGrModel>* models) const {
    ASSERT(models);
    models->Append(m_gathered.Ptr(), m_gathered.Count());
}

void UiChModel::ApplyHighlight() {
    if (!m_model)
        return;
    if (m_highlight)
        ModelEffectAdd(m_model, MODEL_EFFECT_HIGHLIGHT);
    else
        ModelEffectRemove(m_model, MODEL_EFFECT_HIGHLIGHT);
}

void UiChModel::SetPosition(const Vec3& position, const Vec3& forward) {
    m_position = position;
    m_forward = forward;
    if (m_model)
        ModelSetPositionForward(m_model, &m_position, &m_forward);
}

void UiChModel::LinkModel(u32 fileId) {
    ASSERT(!m_linked);
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    const ModelCreateParams params{name, nullptr, 0, {}};
    HModel linked = ModelCreate(&params);
    if (!linked)
        return;
    // Until m_linked takes the handle, this exit has to close it. The key below is read from the
    // loaded model and kept, as the destructor unlinks with it.
    if (!m_model || !ModelIsLoaded(linked)) {
        HandleClose(linked);
        return;
    }
    m_linkKey = ModelGetLinkKey(linked);
    ModelLink(m_model, m_linkKey, linked, 0);
    m_linked = linked;
}

void UiChModel::GetLinkPoints(u32 linkKey, TGrowArray<Vec3>* positions, TGrowArray<Vec3>* second) const {
    if (m_model && ModelIsLoaded(m_model))
        ModelGetLinkPoints(m_model, linkKey, positions, second);
}

float UiChModel::GetScale() const {
    return m_model ? ModelGetScale(m_model) : 1.0f;
}

void UiChModel::MeasureHeight(float bodyScaleHeights[2], float* height) {
    ASSERT(bodyScaleHeights && height);
    bodyScaleHeights[0] = bodyScaleHeights[1] = 0;
    *height = 0;
    if (!m_model || !m_composite || !ModelIsLoaded(m_model) || !m_gathered.Count())
        return;
    float smallest = 0, largest = 0;
    // Two trial looks fetch the scales at the extreme heights. m_appearance is not changed
    // meanwhile, so the third call can restore the real look before the bound is read.
    CompositeSetAppearance(m_composite, WithHeight(m_appearance, HEIGHT_SMALLEST), &smallest);
    CompositeSetAppearance(m_composite, WithHeight(m_appearance, HEIGHT_LARGEST), &largest);
    CompositeSetAppearance(m_composite, m_appearance, nullptr);
    GrBound bound;
    ModelGetBound(m_model, &bound);
    const float span = 2 * bound.m_boxExtent.z;
    const float scale = ModelGetScale(m_model);
    // The body's height unscaled, then at the smallest and largest heights.
    const float factor = scale > 0 ? span / scale : 0;
    // With a span of 80 at scale 1.25 the factor is 64, so a smallest scale of 0.75 gives 48.
    bodyScaleHeights[0] = smallest * factor;
    bodyScaleHeights[1] = largest * factor;
    *height = span;
}

void UiChModel::SetFocus() {
    s_focus = this;
    // This passes null before a look is set; SetAppearance then registers the composite once it is
    // made.
    CompositeSetControlledPlayer(m_composite);
}
