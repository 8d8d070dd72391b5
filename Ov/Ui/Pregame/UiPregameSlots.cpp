// The account's characters as the pregame scene shows them: one slot each,
// in list order, with its summary, its name and its model, dressed in its
// worn items once their files are there and in starter items until then.
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Frame/FrameTimer.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "PreEnvironment.h"
#include "UiPregameLocal.h"

namespace {

// Keeps m_charSlots, the pregame's list of characters, whose indices the other pregame calls pass
// around. Adding a slot takes a reference on its model, places it, decodes the summary and dresses
// it. If item files are missing, the slot wears starter items and its index waits in
// m_listDeferred, which a timer works through until the files are there. The timer runs only while
// that list has entries, so adding, removing and retrying keep the two in step. Releasing a model
// first takes its slot off the list and out of the scene's focus.
constexpr float DEFERRED_RETRY_SECONDS = 1.0f;
constexpr u32 DOWNLOAD_FLAGS_ITEMS = DOWNLOAD_FLAG_HIGH_PRIORITY;
// Starter items of a character whose items are not there yet: the default dye.
constexpr u32 STARTER_DYE = 14;
// Worn items of these kinds show only on characters with the summary's flag A.
constexpr u32 KIND_FLAG_A_ONLY_1 = 17;
constexpr u32 KIND_FLAG_A_ONLY_2 = 19;

// The worn items whose composites are items.
std::vector<u32> ItemComposites(const UiChSummary& summary) {
    std::vector<u32> ids;
    for (const UiChSummary::Item& item : summary.items) {
        if (CompositeIsItem(item.compositeId))
            ids.push_back(item.compositeId);
    }
    return ids;
}

// Whether every file of the worn items is in the archive; download asks for the missing ones first.
bool ItemFilesPresent(const UiChSummary& summary, bool download) {
    // The manifest's answer is only a list of candidates: each id is looked up in the archive, and
    // one absent file is enough for false. A summary with no item composites passes an empty list.
    const std::vector<u32> ids = ItemComposites(summary);
    TGrowArray<u32> missing;
    CompositeGetManifestFiles((u32)ids.size(), ids.data(), &missing);
    // Dressing a slot passes true and so places the request; the timer's retries pass false and
    // only look again.
    if (download && missing.Count())
        DownloadRequest(missing.Count(), missing.Ptr(), DOWNLOAD_FLAGS_ITEMS);
    for (u32 id : missing) {
        if (!FileIdExists(nullptr, id, 0))
            return false;
    }
    return true;
}

void AddWornItems(UiChModel* model, const UiChSummary& summary, bool filterKinds) {
    for (const UiChSummary::Item& item : summary.items) {
        if (!CompositeIsItem(item.compositeId))
            continue;
        const u32 kind = CompositeGetItemType(item.compositeId);
        // With filterKinds set and flagA clear, an item of kind 17 or 19 is left off; with flagA
        // set, both kinds go on.
        if (filterKinds && !summary.flagA && (kind == KIND_FLAG_A_ONLY_1 || kind == KIND_FLAG_A_ONLY_2))
            continue;
        model->AddItem(item.compositeId, item.color, item.third);
    }
}

}  // namespace

// The pointer is borrowed, without a new reference. PREGAME_NONE is beyond any slot, so it gives
// null like other indices out of range.
UiChModel* UiPregameSlotModel(const UiPregame* p, u32 slot) {
    return slot < p->m_charSlots.size() ? p->m_charSlots[slot].model : nullptr;
}

void UiPregamePlaceModel(UiPregame* p, UiChModel* model) {
    // Without a scene these defaults stand: the origin, facing along +y.
    Vec3 position{0, 0, 0}, forward{0, 1, 0};
    if (p->m_scene)
        p->m_scene->GetPlacement(&position, &forward);
    model->SetPosition(position, forward);
    const u32 idle = PREGAME_SEQUENCE_IDLE;
    model->SetSequences(UiChModel::SEQUENCE_KIND_IDLE, 1, &idle);
    model->MarkRandomStart();
}

void UiPregameAddSlot(UiPregame* p, const PregameSlotAdd* add) {
    PregameCharSlot slot;
    // An incomplete entry still takes up a slot, so the slots after it keep the same index as
    // their list entry.
    if (!add || !add->character || !add->model) {
        p->m_charSlots.push_back(slot);
        return;
    }
    const CharacterInfo& character = *add->character;
    slot.model = add->model;
    // The slot's own reference, given back in UiPregameReleaseSlotModel.
    slot.model->AddRef();
    StrCopy(slot.name, character.characterName, arrsize(slot.name));
    UiPregamePlaceModel(p, slot.model);
    // The summary is the server's: its length is held to the record's own room.
    const u32 bytes = std::min<u32>(character.summaryBytes, sizeof(character.summary));
    // A summary that fails to decode is only logged; the slot is still added and dressed.
    if (!slot.summary.Decode(bytes, character.summary, nullptr))
        LogMsg(LOG_ERROR, u"Character summary invalid for '%s'.  Please log in with this character to correct the problem.",
               slot.name);
    // Pushed before dressing, because UiPregameDressSlot finds the slot by its index in
    // m_charSlots.
    p->m_charSlots.push_back(slot);
    UiPregameDressSlot(p, (u32)p->m_charSlots.size() - 1);
}

void UiPregameDressSlot(UiPregame* p, u32 slot) {
    PregameCharSlot& entry = p->m_charSlots[slot];
    UiChModel* model = entry.model;
    ASSERT(model);
    const UiChSummary& summary = entry.summary;
    const u32 race = (u32)CharCliAppearanceUnpack(CHAR_APPEARANCE_RACE, summary.appearance);
    // Only races 0 to 2 are accepted; an appearance that unpacks to race 3, say, is replaced by 0
    // as a whole.
    model->SetAppearance(race < 3 ? summary.appearance : 0);
    if (ItemFilesPresent(summary, true)) {
        AddWornItems(model, summary, true);
        return;
    }
    // Tested before the push, so only the first waiting slot starts the timer and later ones share
    // it.
    if (p->m_listDeferred.empty())
        FrameSetTimer(p->m_frameId, PREGAME_TIMER_DEFERRED, DEFERRED_RETRY_SECONDS);
    p->m_listDeferred.push_back(slot);
    u32 chapter = summary.chapter;
    // Chapter 0 means the summary names none: the profession's chapter is used, and 1 if that is 0
    // too.
    if (!chapter) {
        const u32 profession = (u32)CharCliAppearanceUnpack(CHAR_APPEARANCE_PROFESSION, summary.appearance);
        chapter = ConstCharGetProfessionChapter(profession);
    }
    model->DressStarter(chapter ? chapter : 1, STARTER_DYE);
}

void UiPregameRemoveDeferred(UiPregame* p, u32 slot) {
    auto& list = p->m_listDeferred;
    const auto end = std::remove(list.begin(), list.end(), slot);
    if (end == list.end())
        return;
    list.erase(end, list.end());
    // The timer must not outlive the list, since its handler asserts that an entry is waiting.
    if (list.empty())
        FrameKillTimer(p->m_frameId, PREGAME_TIMER_DEFERRED);
}

void UiPregameReleaseSlotModel(UiPregame* p, u32 slot) {
    if (slot >= p->m_charSlots.size())
        return;
    // Comes before the model goes, or the timer would later find this slot without a model and
    // assert.
    UiPregameRemoveDeferred(p, slot);
    PregameCharSlot& entry = p->m_charSlots[slot];
    if (!entry.model)
        return;
    if (p->m_scene && p->m_scene->GetFocusModel() == entry.model)
        p->m_scene->SetFocusModel(nullptr);
    entry.model->Release();
    // The slot itself stays, so other indices do not move, and a second call returns early.
    entry.model = nullptr;
}

void UiPregameReleaseSlots(UiPregame* p) {
    for (u32 slot = 0; slot < p->m_charSlots.size(); ++slot)
        UiPregameReleaseSlotModel(p, slot);
    p->m_charSlots.clear();
}

void UiPregameOnDeferredTimer(UiPregame* p) {
    ASSERTMSG(!p->m_listDeferred.empty(), "m_listDeferred.Head()");
    std::vector<u32> waiting;
    // The slots still waiting are gathered in a new list. With 0, 2 and 5 deferred and only 2
    // ready, 2 is dressed, 0 and 5 remain and the timer is set again.
    for (u32 slot : p->m_listDeferred) {
        ASSERTMSG(slot < p->m_charSlots.size(), "slot");
        const PregameCharSlot& entry = p->m_charSlots[slot];
        if (!ItemFilesPresent(entry.summary, false)) {
            waiting.push_back(slot);
            continue;
        }
        ASSERTMSG(entry.model, "charModel");
        // Takes off the starter items before the worn ones go on.
        entry.model->ClearItems();
        AddWornItems(entry.model, entry.summary, false);
    }
    p->m_listDeferred = waiting;
    if (!waiting.empty())
        FrameSetTimer(p->m_frameId, PREGAME_TIMER_DEFERRED, DEFERRED_RETRY_SECONDS);
}

u32 UiPregameFindSlot(const UiPregame* p, const wchar* name) {
    // An empty name finds nothing, so it cannot match a slot whose name is empty.
    if (!name || !name[0])
        return PREGAME_NONE;
    for (u32 slot = 0; slot < p->m_charSlots.size(); ++slot) {
        if (!StrCmp(p->m_charSlots[slot].name, name, PREGAME_NAME_CHARS))
            return slot;
    }
    return PREGAME_NONE;
}

void UiPregameFocusSlot(UiPregame* p, u32 slot) {
    if (p->m_scene)
        p->m_scene->SetFocusModel(UiPregameSlotModel(p, slot));
}

void UiPregameSelectSlot(UiPregame* p, u32 index, bool echo) {
    ASSERTMSG(index == PREGAME_NONE || index < p->m_charSlots.size(),
              "index == (unsigned)-1 || index < m_charSlots.Count()");
    // Selecting the current slot again does nothing, not even the echo.
    if (index == p->m_selected)
        return;
    p->m_selected = index;
    UiPregameFocusSlot(p, index);
    UiPregameFrameModel(p, false);
    if (!echo)
        return;
    if (const FrameId select = FrameGetChild(p->m_frameId, PREGAME_CHILD_SELECT))
        FrameSendMessage(select, CHAR_SELECT_MSG_SELECTED,
                         index == PREGAME_NONE ? nullptr : p->m_charSlots[index].name, nullptr);
}
