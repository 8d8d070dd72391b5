// Emotes, dances, cheers, sequence effects and pick-ups as the character
// views play them from their action queues. Dancer effects live in one
// table sorted by agent, at most one per agent.
#include "AvCharEmote.h"

#include <algorithm>
#include <cmath>

#include "AvChar.h"
#include "AvCharVoice.h"
#include "AvGhost.h"
#include "AvSeq.h"
#include "AvState.h"

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/Model.h"
#include "Ov/Char/Char.h"

using IAgentView::ActionChar;

namespace {

// Emotes play only over animations this unimportant.
constexpr u32 EMOTE_PRIORITY_MAX = 32;
constexpr u32 EMOTE_ANIM_PICK_UP = 33;
constexpr u32 EMOTE_EVENT_GRAB = 1;
constexpr u32 EMOTE_CLASS_FLAGS_PROFESSION = 0x2030;

// Link object types of the props, put on with key 0, scale 1 and flags 3.
constexpr u32 EMOTE_LINK_DANCE_PROP = 1;
constexpr u32 EMOTE_LINK_EMOTE_PROP = 5;
constexpr u32 EMOTE_LINK_FLAGS = 3;

// Professions with a dancer, and with a dance prop.
constexpr u32 EMOTE_PROFESSION_DANCER_A = 7;
constexpr u32 EMOTE_PROFESSION_DANCER_B = 8;
constexpr u32 EMOTE_PROFESSION_PROP_A = 9;
constexpr u32 EMOTE_PROFESSION_PROP_B = 10;
constexpr u32 EMOTE_PROFESSIONS = 11;

// Files by the class's profession byte (0 for none).
constexpr u32 EMOTE_PROP_OTHER = 144780;
// Entries 0 and 3 are zero, and EmoteAttachEmoteProp takes a zero as the sign to use
// EMOTE_PROP_OTHER instead.
constexpr u32 s_emoteProp[EMOTE_PROFESSIONS] = {0,      144781, 144782, 0,      144779, 144776,
                                          175338, 175337, 175343, 275022, 275021};
// Only entries 9 and 10 hold a file, so EmoteAttachDanceProp checks the profession before it reads
// the table.
constexpr u32 s_danceProp[EMOTE_PROFESSIONS] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 272500, 272495};
// By appearance field 6: 0, otherwise.
constexpr u32 s_emoteDancer[EMOTE_PROFESSIONS][2] = {
    {}, {}, {}, {}, {}, {}, {}, {193187, 193192}, {193193, 193194}, {}, {},
};
constexpr u32 EMOTE_CHEER_ONE = 352171;
constexpr u32 EMOTE_CHEER_MANY = 352174;
constexpr u32 s_emoteBurst[] = {143808, 143811, 151825, 157995, 345363};
constexpr u32 s_emoteCount[] = {344776, 344787, 344798, 344801, 344804, 344807,
                           344810, 344813, 344816, 344819, 344822, 344825};
// Cheer sequences by profession byte: appearance field 6 = 1, otherwise.
constexpr u32 s_emoteCheer[EMOTE_PROFESSIONS][2] = {
    {0x3730E023, 0x3730E023}, {0x3730E013, 0x3730E023}, {0x3730E013, 0x3730E013}, {0x4EF90442, 0x51A96BA6},
    {0x352AB742, 0x3730E013}, {0x4FA342D5, 0x352AB742}, {0x51A96BB6, 0x3730E013}, {0x3730E015, 0x352AB742},
    {0x3730E015, 0x3730E015}, {0xD18C4B39, 0xD18C4B3A}, {0xD559E6F2, 0xD559E6F2},
};

// The table owns the dancer: whoever replaces or drops a pair must destroy its ghost first.
struct EmoteDancerPair {
    u32 agent;
    AvGhost* dancer;
};
struct EmoteState {
    TGrowArray<EmoteDancerPair> dancers{};
};

EmoteState& EmotePart()
{
    return AvStateGet<EmoteState>(AV_PART_CHAR_EMOTE);
}

// Binary search, so it depends on the pairs staying in ascending agent order. The pointer leads
// into the array and is good only until the next insert or removal.
EmoteDancerPair* EmoteFindPair(u32 agentId)
{
    EmoteDancerPair* end = EmotePart().dancers.end();
    EmoteDancerPair* at = std::lower_bound(EmotePart().dancers.begin(), end, agentId,
                                      [](const EmoteDancerPair& pair, u32 id) { return pair.agent < id; });
    return at != end && at->agent == agentId ? at : nullptr;
}

void EmoteAddPair(u32 agentId, AvGhost* dancer)
{
    EmoteState& emote = EmotePart();
    // An agent that already has a dancer keeps its slot. The old ghost is destroyed before the
    // pointer is overwritten, as nothing else in the table refers to it.
    if (EmoteDancerPair* pair = EmoteFindPair(agentId)) {
        AvGhostDestroy(pair->dancer);
        pair->dancer = dancer;
        return;
    }
    // Inserting at the lower bound keeps the order that EmoteFindPair relies on: with agents 3 and
    // 9 present, agent 5 goes in at index 1.
    EmoteDancerPair* at = std::lower_bound(emote.dancers.begin(), emote.dancers.end(), agentId,
                                      [](const EmoteDancerPair& pair, u32 id) { return pair.agent < id; });
    emote.dancers.Insert((u32)(at - emote.dancers.begin()), EmoteDancerPair{agentId, dancer});
}

// The result is a whole byte, so it can exceed the tables' eleven rows. Callers compare it with
// known professions or check the range before they index with it.
u32 EmoteClassProfession(const CAvChar* view)
{
    const u32* record = AvCharGetClassRecord(view->m_classId);
    return record ? record[CHAR_CLASS_WORD_PROFESSION] & 0xFF : 0;
}

// The shown primary profession, else the class's for classes that have one.
u32 EmoteShownProfession(const CAvChar* view)
{
    if (view->m_dataVisible.primaryProfession)
        return view->m_dataVisible.primaryProfession;
    return (AvCharGetClassFlags(view) & EMOTE_CLASS_FLAGS_PROFESSION) ? EmoteClassProfession(view) : 0;
}

bool EmoteAppearance6(const CAvChar* view)
{
    return (view->m_charFlags & AV_CHAR_FLAG_APPEARANCE_6) != 0;
}

bool EmoteMorphed(const CAvChar* view)
{
    return view->m_morphComposite != nullptr;
}

// A view without a model gives -1, the same answer callers handle as "no such sequence".
i32 EmotePick(const CAvChar* view, u32 sequenceId, u32 variant)
{
    return view->m_model ? AvSeqPick(view->m_model, sequenceId, variant) : -1;
}

void EmotePlayEndless(CAvChar* view, u32 animation, u32 sequenceId, i32 index)
{
    AvCharPlayAnimation(view, {animation, sequenceId, index, AV_CHAR_DURATION_ENDLESS});
}

// A cheer or sequence effect at the agent.
void EmoteAttachFile(CAvChar* view, u32 fileId)
{
    AvCharAttachEffectFile(view, fileId, 0);
}

// Whether the dance may play with a dancer beside the view; a dancer that
// cannot be made is left out, the dance plays all the same.
bool EmoteStartDancer(CAvChar* view)
{
    // The flag means a dancer is already beside the view, so a continued dance keeps it and no
    // second ghost is made.
    if (view->m_charFlags & AV_CHAR_FLAG_DANCER)
        return true;
    // The caller tested the shown profession; this tests the class's own, which also picks the
    // file. The check keeps the index below to the two filled rows.
    const u32 profession = EmoteClassProfession(view);
    if (profession != EMOTE_PROFESSION_DANCER_A && profession != EMOTE_PROFESSION_DANCER_B)
        return false;
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(s_emoteDancer[profession][EmoteAppearance6(view) ? 1 : 0], name);
    const float position[3] = {view->m_position.x, view->m_position.y, view->m_position.z};
    AvGhost* dancer = AvGhostCreateFromFile(name, AV_SEQ_DANCE, AV_CHAR_DURATION_ENDLESS, position,
                                            GHOST_FLAG_NO_PRELOAD);
    if (!dancer) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "agent %u: no dancer effect; the dance goes on without",
                         view->m_agent);
        return true;
    }
    const float facing[2] = {view->m_facing.x, view->m_facing.y};
    AvGhostSetFacing(dancer, facing);
    EmoteAddPair(view->m_agent, dancer);
    // Set only once the pair is in the table. After a failed creation the flag stays clear, so the
    // next dance tries again.
    view->m_charFlags |= AV_CHAR_FLAG_DANCER;
    return true;
}

bool EmoteAttachDanceProp(CAvChar* view)
{
    const u32 profession = EmoteClassProfession(view);
    if (profession != EMOTE_PROFESSION_PROP_A && profession != EMOTE_PROFESSION_PROP_B)
        return false;
    AvCharAttachLink(view, EMOTE_LINK_DANCE_PROP, 0, s_danceProp[profession], 1.0f, EMOTE_LINK_FLAGS);
    view->m_charFlags |= AV_CHAR_FLAG_EMOTE_PROPS;
    return true;
}

// The profession is compared with the table size before it is used as an index; a byte past the
// table and a zero entry both end at EMOTE_PROP_OTHER.
void EmoteAttachEmoteProp(CAvChar* view)
{
    const u32 profession = EmoteClassProfession(view);
    const u32 file = profession < EMOTE_PROFESSIONS && s_emoteProp[profession] ? s_emoteProp[profession] : EMOTE_PROP_OTHER;
    AvCharAttachLink(view, EMOTE_LINK_EMOTE_PROP, 0, file, 1.0f, EMOTE_LINK_FLAGS);
    view->m_charFlags |= AV_CHAR_FLAG_EMOTE_PROPS;
}

// The dance's sequence: itself when a dancer or a dance prop allows it.
u32 EmoteDanceSequence(CAvChar* view, u32 flags)
{
    // The shown profession decides here, while the helpers go on to check the class's. A dance
    // needs both to agree on a fitting profession, and a morphed view is refused whatever its
    // flags.
    const u32 p = EmoteShownProfession(view);
    bool allowed = false;
    if ((flags & AV_EMOTE_FLAG_DANCER) && (p == EMOTE_PROFESSION_DANCER_A || p == EMOTE_PROFESSION_DANCER_B) && !EmoteMorphed(view))
        allowed = EmoteStartDancer(view);
    if ((flags & AV_EMOTE_FLAG_DANCE_PROP) && (p == EMOTE_PROFESSION_PROP_A || p == EMOTE_PROFESSION_PROP_B) && !EmoteMorphed(view) &&
        !(view->m_charFlags & AV_CHAR_FLAG_EMOTE_PROPS) && EmoteAttachDanceProp(view))
        allowed = true;
    return allowed ? AV_SEQ_DANCE : AV_SEQ_DANCE_REFUSED;
}

// Amounts and counts are the server's signed words.
u32 EmoteBurstIndex(i32 amount)
{
    // Widened to 64 bits so that subtracting from the lowest i32 cannot overflow. Amounts below 6
    // give 0, 6 to 8 give 1, 9 to 11 give 2, 12 to 14 give 3, and 15 or more give 4, the last
    // entry of s_emoteBurst.
    const i64 index = ((i64)amount - 3) / 3;
    return index < 1 ? 0 : index >= 4 ? 4 : (u32)index;
}

u32 EmoteCountNumber(i32 count)
{
    // Clamped to 1 through 12, negatives included, so that the caller's "- 1" lands inside
    // s_emoteCount.
    return count < 2 ? 1 : count >= 12 ? 12 : (u32)count;
}

}  // namespace

// Each way out releases the action exactly once; a new early return has to do the same.
void AvCharPlayEmote(CAvChar* view, ActionChar* action)
{
    if (AvCharAnimPriority(view->m_animation) > EMOTE_PRIORITY_MAX) {
        AvCharReleaseAction(view, action);
        return;
    }
    u32 sequenceId = action->param[0].u;
    const u32 flags = action->param[1].u;
    const u32 variant = action->param[2].u;
    const bool loop = (flags & AV_EMOTE_FLAG_LOOP) != 0;
    const bool keep = (flags & AV_EMOTE_FLAG_CONTINUE) != 0;
    // The requested loop is already on the view and is meant to carry on, so it is left
    // undisturbed.
    if (loop && keep && sequenceId == view->m_sequenceId) {
        AvCharReleaseAction(view, action);
        return;
    }
    if (loop && !keep)
        view->m_charFlags |= AV_CHAR_FLAG_SEQ_RESTART;
    // This must come before EmoteDanceSequence: with the flag still set, EmoteStartDancer would
    // take the old dancer for the new one.
    if (!keep && (view->m_charFlags & AV_CHAR_FLAG_DANCER)) {
        AvCharRemoveDancer(view->m_agent);
        view->m_charFlags &= ~AV_CHAR_FLAG_DANCER;
    }
    if (sequenceId == AV_SEQ_DANCE)
        sequenceId = EmoteDanceSequence(view, flags);
    // Tested after the dance was decided, so a refused dance, which now has another sequence id,
    // can still get the emote prop. Both kinds of prop share one flag, which keeps a second from
    // being put on.
    if ((flags & AV_EMOTE_FLAG_PROP) && sequenceId != AV_SEQ_DANCE && !EmoteMorphed(view) &&
        !(view->m_charFlags & AV_CHAR_FLAG_EMOTE_PROPS))
        EmoteAttachEmoteProp(view);

    const i32 index = EmotePick(view, sequenceId, variant);
    // Without a playable sequence the view goes back to its base animation. Any looping emote
    // plays as AV_CHAR_ANIM_DANCE, not just the dance itself.
    if (index == -1)
        AvCharChooseAnimation(view, AvCharBaseAnimation(view));
    else
        EmotePlayEndless(view, loop ? AV_CHAR_ANIM_DANCE : AV_CHAR_ANIM_EMOTE, sequenceId, index);
    AvCharReleaseAction(view, action);
}

void AvCharPlayCheer(CAvChar* view, ActionChar* action)
{
    const u32 profession = EmoteClassProfession(view);
    // A profession past the table uses row 0. The columns run opposite to s_emoteDancer's: here
    // the set flag selects column 0.
    const u32 sequenceId = s_emoteCheer[profession < EMOTE_PROFESSIONS ? profession : 0][EmoteAppearance6(view) ? 0 : 1];
    const i32 index = EmotePick(view, sequenceId, 0);
    if (index != -1)
        EmotePlayEndless(view, AV_CHAR_ANIM_EMOTE, sequenceId, index);
    const i32 count = action->param[1].i;
    // The effect does not depend on the sequence having been found. A count of 0 shows none, 1 or
    // a negative count the single cheer, 2 and up the other.
    if (count != 0)
        EmoteAttachFile(view, count < 2 ? EMOTE_CHEER_ONE : EMOTE_CHEER_MANY);
    AvCharReleaseAction(view, action);
}

void AvCharPlaySequenceEffect(CAvChar* view, ActionChar* action)
{
    const u32 sequenceId = action->param[0].u;
    const i32 amount = action->param[1].i;
    const i32 index = EmotePick(view, sequenceId, 0);
    if (index != -1)
        EmotePlayEndless(view, AV_CHAR_ANIM_EMOTE, sequenceId, index);
    // A burst attaches a file even for amount 0, which falls to the first entry; a count of 0
    // attaches nothing.
    if (action->code == ACTION_CHAR_SEQUENCE_BURST)
        EmoteAttachFile(view, s_emoteBurst[EmoteBurstIndex(amount)]);
    else if (amount != 0)
        EmoteAttachFile(view, s_emoteCount[EmoteCountNumber(amount) - 1]);
    AvCharReleaseAction(view, action);
}

void AvCharPlayPickUp(CAvChar* view, ActionChar* action)
{
    // An animation of equal or higher priority keeps playing. The choice comes first because the
    // event time below is read from the view's sequence index as it stands afterwards.
    if (AvCharAnimPriority(view->m_animation) < AvCharAnimPriority(EMOTE_ANIM_PICK_UP))
        AvCharChooseAnimation(view, EMOTE_ANIM_PICK_UP);
    // The item goes at the grab; a sequence without one lets it go at once.
    float grab = view->m_model ? AvSeqGetEventTime(view->m_model, view->m_sequenceIndex, EMOTE_EVENT_GRAB) : 0.0f;
    if (!std::isfinite(grab) || grab < 0.0f)
        grab = 0.0f;
    // Turns sequence time into playing time: a grab at 0.6 with scale 2 comes at 0.3. A scale of 0
    // would divide by zero, so the time is then left as it is.
    if (view->m_animScale > 0.0f)
        grab /= view->m_animScale;
    AvCharAddTrigger(view, grab, AV_CHAR_TRIGGER_PICK_UP, 0, nullptr);
    AvCharReleaseAction(view, action);
}

// The ghost stays the table's; callers must not destroy it.
AvGhost* AvCharFindDancer(u32 agentId)
{
    const EmoteDancerPair* pair = EmoteFindPair(agentId);
    return pair ? pair->dancer : nullptr;
}

// Works from the agent id alone and so cannot clear AV_CHAR_FLAG_DANCER. Callers that hold the
// view clear it themselves.
void AvCharRemoveDancer(u32 agentId)
{
    EmoteState& emote = EmotePart();
    EmoteDancerPair* pair = EmoteFindPair(agentId);
    if (!pair)
        return;
    AvGhostDestroy(pair->dancer);
    const u32 at = (u32)(pair - emote.dancers.begin());
    // Closes the gap by moving later pairs down one place, which keeps the order; swapping in the
    // last pair would break the binary search.
    for (u32 i = at + 1; i < emote.dancers.Count(); ++i)
        emote.dancers[i - 1] = emote.dancers[i];
    emote.dancers.SetCount(emote.dancers.Count() - 1);
}

u32 AvCharDancerCount()
{
    return EmotePart().dancers.Count();
}

void AvCharEmoteCleanUp(CAvChar* view)
{
    if (!(view->m_charFlags & (AV_CHAR_FLAG_EMOTE_PROPS | AV_CHAR_FLAG_DANCER)))
        return;
    // Props and dancer stay for as long as the emote or dance animation plays.
    if (view->m_animation == AV_CHAR_ANIM_EMOTE || view->m_animation == AV_CHAR_ANIM_DANCE)
        return;
    if (view->m_charFlags & AV_CHAR_FLAG_EMOTE_PROPS) {
        // The flag does not say which prop was put on, so both links are taken off.
        AvCharRemoveLink(view, EMOTE_LINK_EMOTE_PROP, 0);
        AvCharRemoveLink(view, EMOTE_LINK_DANCE_PROP, 0);
    }
    if (view->m_charFlags & AV_CHAR_FLAG_DANCER)
        AvCharRemoveDancer(view->m_agent);
    view->m_charFlags &= ~(AV_CHAR_FLAG_EMOTE_PROPS | AV_CHAR_FLAG_DANCER);
}

void AvCharEmoteShutdown()
{
    // Ghosts are destroyed before the table is emptied, while their pointers can still be reached.
    // The views' flags are not touched.
    for (const EmoteDancerPair& pair : EmotePart().dancers)
        AvGhostDestroy(pair.dancer);
    EmotePart().dancers.Clear();
}
