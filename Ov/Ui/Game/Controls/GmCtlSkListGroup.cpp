// The skill list's groups: which group a skill falls in under each sort
// method, and the collapsible group frame that holds a frame list of entries
// keyed by copy index and skill id.
#include <algorithm>
#include <climits>
#include <cmath>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlFrameList.h"
#include "GmCtlSkLocal.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

namespace {

using namespace gmctlsk;

// Labels of the groupings.
constexpr TextId TEXT_NO_ATTRIBUTE = 886;
constexpr TextId TEXT_CORE_CHAPTER = 888;
constexpr TextId TEXT_NO_COST = 892;
constexpr TextId TEXT_ADRENALINE = 58915;
constexpr TextId TEXT_ENERGY = 58916;
constexpr TextId TEXT_ELITE = 59869;
constexpr TextId TEXT_NOT_ELITE = 59870;
// Indexed by the code worked out in ByProfession, 0 to 3. Code 4 has its own text that takes the
// profession's name.
constexpr TextId TEXT_PROFESSIONS[] = {57818, 57820, 57822, 57819};
constexpr TextId TEXT_PROFESSION_OF = 57821;
constexpr TextId TEXT_NO_RECHARGE = 58917;
constexpr TextId TEXT_NEVER_RECHARGES = 58918;
constexpr TextId TEXT_RECHARGE = 58919;
constexpr TextId TEXT_INSTANT = 58920;
constexpr TextId TEXT_ACTIVATION = 58921;
constexpr TextId TEXT_GROUP_HEADER = 59833;

// Shifts title numbers past the attribute numbers, as both kinds of group share one key range;
// title 3 gets this base plus 3.
constexpr u32 TITLE_GROUP_BASE = CHAR_ATTRIBS + 1;
// The two bases keep equal amounts of different costs apart: 5 energy gives 0x20005, 5 strikes
// give 0x10005.
constexpr u32 COST_ENERGY = 0x20000;
constexpr u32 COST_ADRENALINE = 0x10000;
constexpr u32 TYPE_ATTACK = 14;
constexpr u32 TYPE_ENCHANTMENT = 6;
constexpr u32 TYPE_SPELL_ALT = 16;
constexpr u32 TYPE_SPELL = 10;
constexpr u32 TYPE_PROFESSION = 22;
constexpr u32 FLAG_ENCHANTMENT_KIND = 23;
// The longest activation a group key holds, in ms.
constexpr float ACTIVATION_MS_MAX = 3600000.0f;

// Groups by attribute first, then by title, then into one group for the rest; the second value, 0,
// 1 or 2, ranks the three kinds. Numbers out of range are logged and treated as none, so bad table
// data can't reach the name lookups.
GmSkListGroupInfo ByAttribute(const SkillData& skill) {
    u32 attrib = skill.attribute;
    u32 title = skill.title;
    if (attrib > CHAR_ATTRIB_NONE) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmCtlSkList: skill %u has attribute %u", skill.id, attrib);
        attrib = CHAR_ATTRIB_NONE;
    }
    if (title > CHAR_TITLE_NONE) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmCtlSkList: skill %u has title %u", skill.id, title);
        title = CHAR_TITLE_NONE;
    }
    if (attrib != CHAR_ATTRIB_NONE) {
        // The attribute wins when a skill has both; the title is only mentioned in the log.
        if (title != CHAR_TITLE_NONE)
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmCtlSkList: skill %u has an attribute and a title",
                             skill.id);
        return {attrib, 0, TextFromId(ConstAttribGetName(attrib))};
    }
    if (title != CHAR_TITLE_NONE) {
        // A title without client data keeps its own key and borrows the label for no attribute.
        const ConstTitle* data = ConstTitleGetClientData(title);
        return {title + TITLE_GROUP_BASE, 1, TextFromId(data ? data->nameText : TEXT_NO_ATTRIBUTE)};
    }
    return {CHAR_ATTRIB_NONE, 2, TextFromId(TEXT_NO_ATTRIBUTE)};
}

GmSkListGroupInfo ByChapter(const SkillData& skill) {
    u32 chapter = skill.chapter;
    // A chapter out of range is logged and falls into chapter 0, which carries the core label.
    if (chapter >= CHAPTERS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmCtlSkList: skill %u has chapter %u", skill.id, chapter);
        chapter = 0;
    }
    return {chapter, chapter, TextFromId(chapter ? ConstChapterGetName(chapter) : TEXT_CORE_CHAPTER)};
}

// Energy is tested first, so a skill with both costs is grouped by its energy. A skill with
// neither gets key 0, below both bases.
GmSkListGroupInfo ByCost(const SkillData& skill) {
    const GmSkillStats stats = GmSkillGetStats(skill);
    if (stats.energy)
        return {COST_ENERGY + stats.energy, COST_ENERGY + stats.energy,
                TextFormat(TEXT_ENERGY, TEXT_PARAM_NUM1, stats.energy, TEXT_PARAM_END)};
    if (stats.adrenaline) {
        // Rounds up to whole strikes: one point more than a full strike counts as a further
        // strike.
        const u32 strikes = (stats.adrenaline + ADRENALINE_PER_STRIKE - 1) / ADRENALINE_PER_STRIKE;
        return {COST_ADRENALINE + strikes, COST_ADRENALINE + strikes,
                TextFormat(TEXT_ADRENALINE, TEXT_PARAM_NUM1, strikes, TEXT_PARAM_END)};
    }
    return {0, 0, TextFromId(TEXT_NO_COST)};
}

GmSkListGroupInfo ByElite(const SkillData& skill) {
    // Elite skills take key 0 and the others key 1, so elite is the lower of the two.
    const u32 key = (skill.flags & SKILL_FLAG_ELITE) ? 0 : 1;
    return {key, key, TextFromId(key ? TEXT_NOT_ELITE : TEXT_ELITE)};
}

// The key is the profession itself, while the code ranks the group and picks its label. With a
// user the codes are 1 for primary, 2 for secondary and 3 for any other profession; without one
// they are all 4 and the label names the profession. Profession 0 has code 0 either way.
GmSkListGroupInfo ByProfession(const SkillData& skill, u32 user) {
    const u32 profession = skill.profession;
    u32 code = 0;
    if (!profession)
        code = 0;
    else if (!user)
        code = 4;
    else if (profession == CharCliAgentGetPrimaryProfession(user))
        code = 1;
    else if (profession == CharCliAgentGetSecondaryProfession(user))
        code = 2;
    else
        code = 3;
    if (code == 4) {
        const CodedString name = TextFromId(ConstCharGetProfessionName(profession));
        return {profession, code, TextFormat(TEXT_PROFESSION_OF, TEXT_PARAM_CODED1, name, TEXT_PARAM_END)};
    }
    return {profession, code, TextFromId(TEXT_PROFESSIONS[code])};
}

GmSkListGroupInfo ByRecharge(const SkillData& skill) {
    const u32 recharge = skill.recharge;
    if (!recharge)
        return {0, 0, TextFromId(TEXT_NO_RECHARGE)};
    // This marker has to be caught before the general case, which would print it as a number.
    if (recharge == GM_SKILL_NO_RECHARGE)
        return {recharge, recharge, TextFromId(TEXT_NEVER_RECHARGES)};
    return {recharge, recharge, TextFormat(TEXT_RECHARGE, TEXT_PARAM_NUM1, recharge, TEXT_PARAM_END)};
}

// Packs four parts into one key: c from bit 28, d from bit 16, the type in bits 8 to 15 and b in
// the lowest byte. The starting values of b, c and d serve each type that doesn't set its own. The
// second value is 0 throughout, so it does not tell types apart.
GmSkListGroupInfo ByType(const SkillData& skill) {
    u32 b = 11, c = 4, d = 0;
    // Two type numbers are treated as one, so their skills don't split into two groups over the
    // type alone.
    u32 type = skill.type == TYPE_SPELL_ALT ? TYPE_SPELL : skill.type;
    if (type == TYPE_ENCHANTMENT) {
        // The shift binds tighter than the mask, so this takes bit 23 alone, and d becomes 0 or 1.
        d = skill.flags >> FLAG_ENCHANTMENT_KIND & 1;
    } else if (type == TYPE_ATTACK) {
        // The attack's class byte and kind word, which also pick its name.
        c = skill.bytes[2];
        d = skill.values2[1] & 0xFFFF;
    } else if (type == TYPE_PROFESSION) {
        // Here the profession replaces the default b, so each profession gets a group of its own
        // within this type.
        b = skill.profession;
    }
    // A type 10 skill keeps b 11, c 4 and d 0, which gives 0x40000000 + 0 + 0x0A00 + 0x0B =
    // 0x40000A0B.
    const u32 key = (c << 28) + (d << 16) + ((type & 0xFF) << 8) + b;
    return {key, 0, TextFromId(GmSkGetTypeName(skill.id))};
}

GmSkListGroupInfo ByActivation(const SkillData& skill) {
    const float seconds = skill.timeA;
    // The time is a float of the table file: nothing sensible groups as instant.
    const float ms = std::isfinite(seconds) && seconds > 0 ? std::min(seconds * 1000.0f, ACTIVATION_MS_MAX) : 0;
    // Whole milliseconds make a stable key from a float: 0.75 seconds gives 750. Anything that
    // rounds to 0, such as 0.0004 seconds, joins the instant group.
    const u32 key = (u32)std::lround(ms);
    if (!key)
        return {0, 0, TextFromId(TEXT_INSTANT)};
    const CodedString time = GmSkFormatQuarterSeconds(ms / 1000.0f);
    return {key, key, TextFormat(TEXT_ACTIVATION, TEXT_PARAM_CODED1, time, TEXT_PARAM_END)};
}

// ---------------------------------------------------------------------------
// The group frame
// ---------------------------------------------------------------------------
constexpr u32 HEADER_STYLES = 0x300;
constexpr u32 ENTRIES_STYLES = CTL_FRAMELIST_STYLE_SELECT_NEXT | 0x300;
constexpr u32 HEADER_PLACE = FRAME_PLACE_TOP | FRAME_PLACE_FILL_X | FRAME_PLACE_CONSUME_Y;
constexpr u32 ENTRIES_PLACE = FRAME_PLACE_FILL_X | FRAME_PLACE_FILL_Y;
constexpr u32 GRID_ITEM_PLACE = FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_X;
constexpr float ENTRY_INDENT = 10;
// The header's form is a row this tall; its frame measures nothing itself.
constexpr float HEADER_HEIGHT = 20;
constexpr u32 ENTRY_GAMEPAD_FLAGS = 48;

FrameId Entries(FrameId group) {
    return FrameGetChild(group, GM_SK_GROUP_CHILD_ENTRIES);
}

// Counts the copies by trying index 0, 1, 2 and so on until a key is missing. This is right only
// while the indexes have no gaps, which Add and Remove together ensure. The bound matches the 16
// bits a copy index may use.
u32 EntryCopies(FrameId entries, u32 skillId) {
    u32 copies = 0;
    while (copies < 0x10000 && CtlFrameListGetItemFrameId(entries, GmCtlSkListEntryKey(skillId, copies)))
        ++copies;
    return copies;
}

GmSkListEntry EntryOf(FrameId item) {
    // Starts zeroed, so a missing item reads as skill id 0.
    GmSkListEntry entry = {};
    if (item)
        FrameSendMessage(item, GM_SK_ENTRY_MSG_GET_ENTRY, nullptr, &entry);
    return entry;
}

// Icon views lay the entries out in centred rows of equal cells.
u32 GridColumns(const TArray<FrameId>& items, float width, FramePoint* cell) {
    *cell = FrameMeasureUnbounded(items[0]);
    // Guards the division below against a cell without width.
    if (cell->x <= 0)
        return 1;
    // A width of 300 with cells of 84 gives 3.57, so 3 columns. There is at least one column, even
    // if the cell is wider than the frame.
    return std::max(1u, (u32)std::floor(width / cell->x));
}

// Must work out columns the same way as GridPlace, or the height reserved would not fit the rows
// laid out.
void GridMeasure(const TArray<FrameId>* items, const FrameMsgMeasure* measure) {
    if (!measure->out)
        return;
    if (!items->Count()) {
        *measure->out = {0, 0};
        return;
    }
    FramePoint cell;
    const u32 columns = GridColumns(*items, measure->maxWidth, &cell);
    // Rounds up so that a part-filled last row counts: 7 items in 3 columns need 3 rows.
    const u32 rows = (items->Count() + columns - 1) / columns;
    *measure->out = {columns * cell.x, rows * cell.y};
}

void GridPlace(const TArray<FrameId>* items, const FrameMsgPlace* place) {
    if (!items->Count())
        return;
    FramePoint cell;
    const u32 columns = GridColumns(*items, place->clientWidth, &cell);
    FrameRect margins = {0, 0, place->clientWidth, place->clientHeight};
    // Half of the unused width: 300 less 3 cells of 84 leaves 48, so 24 on each side. It is worked
    // out for full rows, so a short last row starts at the same left edge as the others.
    const float indent = (place->clientWidth - columns * cell.x) / 2;
    for (u32 first = 0; first < items->Count(); first += columns) {
        // Each row uses up its own copy from the left, while the shared margins lose one cell
        // height per row.
        FrameRect row = margins;
        row.left += indent;
        for (u32 i = first; i < std::min(first + columns, items->Count()); ++i) {
            FrameMarginsParams params = {FrameMarginsParams::INPUT_WIDTH_EXACT | FrameMarginsParams::INPUT_HEIGHT_EXACT,
                                         cell.x, cell.y};
            FramePlaceInMargins((*items)[i], GRID_ITEM_PLACE, &row, &params);
        }
        FrameMarginsShrink(cell.y, FRAME_PLACE_TOP, &margins);
    }
}

// Sits between the skill list and the entries: messages from above are applied to the frame list,
// and notices from below are translated into group notices. The user, view and open state are kept
// here as well, because entries added later need them.
class SkGroup : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        const auto* create = (const GmSkListGroupCreate*)msg->createParam;
        ASSERTMSG(create, "msg.createParam");
        // The label has to be stored before HasHeader is asked, since it decides whether a header
        // is made.
        if (create->label)
            TextAppendCodedTo(&m_label, create->label);
        m_sortCode = create->sortCode;
        if (HasHeader()) {
            const FrameId header = FrameCreate(m_frameId, HEADER_STYLES, GM_SK_GROUP_CHILD_HEADER,
                                               UiCtlGroupHeaderProc, (void*)m_label.Ptr(), nullptr);
            SendValue(header, UI_GROUP_HEADER_MSG_SET_OPEN, m_expanded);
        }
        const FrameId entries = FrameCreate(m_frameId, ENTRIES_STYLES, GM_SK_GROUP_CHILD_ENTRIES,
                                            CtlFrameListSelProc, nullptr, nullptr);
        CtlFrameListSetSortHandler(entries, create->entryOrder);
        // The open flag starts at 0, so a new group hides its entries until it is told to expand.
        FrameShow(entries, m_expanded != 0);
        // Replaces the bare label given at creation with the text that includes the count.
        WriteHeader();
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        if (msg->controlId == GM_SK_GROUP_CHILD_HEADER) {
            if (msg->code == UI_GROUP_HEADER_NOTIFY_OPEN)
                FrameNotifyParent(m_frameId, GM_SK_GROUP_NOTIFY_TOGGLE, 0, nullptr);
            else if (msg->code == UI_GROUP_HEADER_NOTIFY_NAME && msg->notifyParam == 0)
                FrameNotifyParent(m_frameId, GM_SK_GROUP_NOTIFY_RESORT, 0, nullptr);
            return;
        }
        if (msg->controlId != GM_SK_GROUP_CHILD_ENTRIES)
            return;
        switch (msg->code) {
            case CTL_FRAMELIST_NOTIFY_DESELECTED:
                FrameNotifyParent(m_frameId, GM_SK_GROUP_NOTIFY_CLEARED, 0, nullptr);
                break;
            case CTL_FRAMELIST_NOTIFY_SELECTED:
                ReportSelection(msg->notifyParam);
                break;
            case CTL_FRAMELIST_NOTIFY_ITEM:
                // The notify data is an item notice only under this code, so the cast belongs to
                // this case alone.
                OnEntryNotify(*(const CtlFrameListItemNotify*)msg->notifyData);
                break;
            default:
                break;
        }
    }
    // Stacks the header on top and gives the entries what is left. OnFrameMeasure follows the same
    // steps, so a change to one needs the same change in the other.
    void OnFramePlace(const FrameMsgPlace* msg) override {
        if (msg->clientWidth <= 0 || msg->clientHeight <= 0)
            return;
        FrameRect margins = {0, 0, msg->clientWidth, msg->clientHeight};
        if (const FrameId header = FrameGetChild(m_frameId, GM_SK_GROUP_CHILD_HEADER)) {
            FrameMarginsParams params = HeaderParams();
            FramePlaceInMargins(header, HEADER_PLACE, &margins, &params);
        }
        const FrameId entries = Entries(m_frameId);
        if (FrameIsShown(entries)) {
            // Entries are indented by 10 only below a header; a group without one uses the full
            // width.
            if (HasHeader())
                FrameMarginsShrink(ENTRY_INDENT, FRAME_PLACE_LEFT, &margins);
            FramePlaceInMargins(entries, ENTRIES_PLACE, &margins, nullptr);
        }
    }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        if (!msg->out)
            return;
        FrameRect margins = {0, 0, msg->maxWidth, msg->maxHeight};
        FramePoint size = {0, 0};
        if (const FrameId header = FrameGetChild(m_frameId, GM_SK_GROUP_CHILD_HEADER)) {
            FrameMarginsParams params = HeaderParams();
            FrameMeasureInMargins(header, HEADER_PLACE, &margins, &size, &params);
        }
        const FrameId entries = Entries(m_frameId);
        // Hidden entries add no height, which is how a collapsed group shrinks to its header.
        if (FrameIsShown(entries)) {
            if (HasHeader())
                FrameMarginsShrink(ENTRY_INDENT, FRAME_PLACE_LEFT, &margins);
            // Uses the header's placement, which takes height from the top, so that the entries'
            // height adds to the header's. The fill placement used for layout asks for the whole
            // area and would not tell the height needed.
            FrameMeasureInMargins(entries, HEADER_PLACE, &margins, &size, nullptr);
        }
        *msg->out = {msg->maxWidth, size.y};
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result) {
        *result = 1;
        const FrameId entries = Entries(m_frameId);
        // Read for every message but used only by those that carry a plain value. Add and collect
        // treat the same pointer as an entry and as an array.
        const u32 value = CtlMsgValue(msg);
        switch (hdr->msgId) {
            case GM_SK_GROUP_MSG_CLEAR_SELECTION:
                CtlFrameListClearSelection(entries);
                return true;
            case GM_SK_GROUP_MSG_SELECT_FIRST:
                SelectFirst();
                return true;
            case GM_SK_GROUP_MSG_ADD:
                Add(*(const GmSkListEntry*)msg);
                return true;
            case GM_SK_GROUP_MSG_REMOVE:
                Remove(value);
                return true;
            case GM_SK_GROUP_MSG_IS_EMPTY:
                ASSERTMSG(out, "isEmpty");
                *(u32*)out = m_entryCount == 0;
                return true;
            case GM_SK_GROUP_MSG_GET_LABEL:
                ASSERTMSG(out, "label");
                // Without a header there is no name to read, and the caller's output stays as it
                // was.
                if (const FrameId header = FrameGetChild(m_frameId, GM_SK_GROUP_CHILD_HEADER))
                    FrameSendMessage(header, UI_GROUP_HEADER_MSG_GET_NAME, nullptr, out);
                return true;
            case GM_SK_GROUP_MSG_GET_SELECTION:
                ASSERTMSG(out, "selection");
                *(GmSkListEntry*)out = Selection();
                return true;
            case GM_SK_GROUP_MSG_COPIES:
                ASSERTMSG(out, "copyCount");
                *(u32*)out = EntryCopies(entries, value);
                return true;
            case GM_SK_GROUP_MSG_COLLECT:
                Collect((TGrowArray<GmSkListEntry>*)msg);
                return true;
            case GM_SK_GROUP_MSG_GET_SORT_CODE:
                ASSERTMSG(out, "sortCode");
                *(u32*)out = m_sortCode;
                return true;
            case GM_SK_GROUP_MSG_SELECT:
                // Picks copy 0 of the skill, which exists whenever any copy does. If the group
                // lacks the skill, nothing happens and no notice goes out.
                if (CtlFrameListGetItemFrameId(entries, GmCtlSkListEntryKey(value, 0))) {
                    // Sent before the selection changes, so the parent hears of it ahead of the
                    // selected notice.
                    FrameNotifyParent(m_frameId, GM_SK_GROUP_NOTIFY_SELECTING, 0, nullptr);
                    CtlFrameListSelectItem(entries, GmCtlSkListEntryKey(value, 0));
                }
                return true;
            case GM_SK_GROUP_MSG_SET_USER:
                // Stored as well as passed on, because Add hands it to entries made later.
                m_user = value;
                ForEachEntry([&](FrameId item) { SendValue(item, GM_SK_ENTRY_MSG_SET_USER, value); });
                return true;
            case GM_SK_GROUP_MSG_SET_VIEW:
                SetView(value);
                return true;
            case GM_SK_GROUP_MSG_SET_EXPANDED:
                // Reduced to 0 or 1, so the header and the entries see the same plain state.
                m_expanded = value ? 1 : 0;
                SendValue(FrameGetChild(m_frameId, GM_SK_GROUP_CHILD_HEADER), UI_GROUP_HEADER_MSG_SET_OPEN,
                          m_expanded);
                FrameShow(entries, m_expanded != 0);
                FrameInvalidateLayout(m_frameId);
                return true;
            default:
                break;
        }
        return false;
    }

private:
    static FrameMarginsParams HeaderParams() {
        return {FrameMarginsParams::INPUT_HEIGHT_MIN, 0, HEADER_HEIGHT};
    }
    // The count includes the terminator, so an empty label has a count of 1 and a null one a count
    // of 0; neither gets a header.
    bool HasHeader() const { return m_label.Count() > 1 && m_label[0]; }
    template <class F>
    void ForEachEntry(F f) const {
        const FrameId entries = Entries(m_frameId);
        for (FrameId item = FrameEnumChild(entries, FRAME_ENUM_FIRST_CHILD, 0); item;) {
            // The next item is fetched before the call, so the walk goes on even if the callback
            // removes the current item.
            const FrameId next = FrameEnumChild(entries, FRAME_ENUM_NEXT_CHILD, item);
            f(item);
            item = next;
        }
    }
    // The count is part of the header's text, so this has to run after every change to
    // m_entryCount.
    void WriteHeader() {
        const FrameId header = FrameGetChild(m_frameId, GM_SK_GROUP_CHILD_HEADER);
        if (!header)
            return;
        const CodedString text = TextFormat(TEXT_GROUP_HEADER, TEXT_PARAM_CODED1, m_label.Ptr(), TEXT_PARAM_NUM2,
                                            m_entryCount, TEXT_PARAM_END);
        FrameSendMessage(header, UI_GROUP_HEADER_MSG_SET_NAME, text, nullptr);
    }
    void Add(const GmSkListEntry& entry) {
        const FrameId entries = Entries(m_frameId);
        // The number of copies present is also the next free index: with two copies of a skill, at
        // 0 and 1, the new one gets 2.
        const u32 copy = EntryCopies(entries, entry.skillId);
        // The id and the copy index share one 32-bit key, so each must fit in 16 bits or two
        // entries could meet on the same key.
        ASSERTMSG(entry.skillId < (1u << 16), "skillId < (1 << 16)");
        ASSERTMSG(copy < (1u << 16), "copyIndex < (1 << 16)");
        const u32 key = GmCtlSkListEntryKey(entry.skillId, copy);
        const FrameId item = CtlFrameListAddItem(entries, 0, key, GmCtlSkListEntryProc, (void*)&entry);
        // A new entry has no user and no view, and so no children. The group's current values
        // bring it in line with the entries already there.
        SendValue(item, GM_SK_ENTRY_MSG_SET_USER, m_user);
        SendValue(item, GM_SK_ENTRY_MSG_SET_VIEW, m_viewMode);
        ++m_entryCount;
        WriteHeader();
        FrameSetGamepadFlags(item, ENTRY_GAMEPAD_FLAGS, 0);
    }
    // Removes the copy with the highest index: of three copies, index 2 goes and 0 and 1 stay,
    // which leaves no gap for EntryCopies to stop at. The skill must be in the group.
    void Remove(u32 skillId) {
        const FrameId entries = Entries(m_frameId);
        const u32 copies = EntryCopies(entries, skillId);
        ASSERTMSG(copies, "skillCopyCount");
        ASSERTMSG(m_entryCount, "m_entryCount");
        SendValue(entries, CTL_FRAMELIST_MSG_REMOVE_ITEM, GmCtlSkListEntryKey(skillId, copies - 1));
        --m_entryCount;
        WriteHeader();
    }
    GmSkListEntry Selection() const {
        u32 code = 0;
        // With nothing selected the result is a zero entry, so skill id 0 tells the caller that
        // there is no selection.
        if (!CtlFrameListGetSelection(Entries(m_frameId), &code))
            return {0, 0};
        return EntryOf(CtlFrameListGetItemFrameId(Entries(m_frameId), code));
    }
    void SelectFirst() {
        const FrameId entries = Entries(m_frameId);
        u32 selected = 0;
        // An existing selection is left alone, so this may be asked repeatedly.
        if (CtlFrameListGetSelection(entries, &selected))
            return;
        FrameId first = 0;
        u32 code = 0;
        CtlFrameListFindItem(entries, CTL_FRAMELIST_FIRST, 0, &first, &code);
        // Stays 0 when the list is empty; then neither the notice nor the selection is made.
        if (first) {
            FrameNotifyParent(m_frameId, GM_SK_GROUP_NOTIFY_SELECTING, 0, nullptr);
            CtlFrameListSelectItem(entries, code);
        }
    }
    // The parent gets the entry's skill id and flags instead of the list's item code. The data is
    // a local, so it must be read during the notice.
    void ReportSelection(u32 code) {
        GmSkListEntry entry = EntryOf(CtlFrameListGetItemFrameId(Entries(m_frameId), code));
        FrameNotifyParent(m_frameId, GM_SK_GROUP_NOTIFY_SELECTED, 0, &entry);
    }
    void Collect(TGrowArray<GmSkListEntry>* all) const {
        // Appends without clearing, so one array can gather the entries of several groups.
        ForEachEntry([&](FrameId item) { all->Add(EntryOf(item)); });
    }
    void SetView(u32 viewMode) {
        m_viewMode = viewMode;
        ForEachEntry([&](FrameId item) { SendValue(item, GM_SK_ENTRY_MSG_SET_VIEW, viewMode); });
        const FrameId entries = Entries(m_frameId);
        const bool grid = viewMode == SKILL_LIST_VIEW_LARGE || viewMode == SKILL_LIST_VIEW_SMALL;
        // The two callbacks are switched together, since a grid measured as rows would get the
        // wrong height. Null takes the grid callbacks off for the row and empty views.
        CtlFrameListSetPlaceProc(entries, grid ? GridPlace : nullptr);
        CtlFrameListSetMeasureProc(entries, grid ? GridMeasure : nullptr);
        FrameInvalidateLayout(entries);
        FrameInvalidateLayout(m_frameId);
        // The group's height changes with the view: its list lays it out anew.
        if (const FrameId list = FrameGetParent(m_frameId))
            FrameInvalidateLayout(list);
    }
    void OnEntryNotify(const CtlFrameListItemNotify& notify) {
        switch (notify.code) {
            case GM_SK_ENTRY_NOTIFY_DRAG_SIZE:
                FrameNotifyParent(m_frameId, GM_SK_GROUP_NOTIFY_DRAG_SIZE, notify.param, notify.data);
                break;
            case GM_SK_ENTRY_NOTIFY_MAY_DRAG:
                FrameNotifyParent(m_frameId, GM_SK_GROUP_NOTIFY_MAY_DRAG, notify.param, notify.data);
                break;
            case GM_SK_ENTRY_NOTIFY_NAMED:
                // Entries are added before their names are decoded, so each is moved to its sorted
                // place when its own name arrives.
                CtlFrameListSortItem(Entries(m_frameId), notify.itemCode);
                break;
            default:
                break;
        }
    }

    u32 m_user = 0;
    TGrowArray<wchar> m_label;
    // Changed only by Add and Remove, along with the frame list's items.
    u32 m_entryCount = 0;
    u32 m_expanded = 0;
    // Holds the highest value until creation supplies the real one.
    u32 m_sortCode = (u32)-1;
    u32 m_viewMode = SKILL_LIST_VIEW_NONE;
};

}  // namespace

// Maps a skill to its group under one of the eight methods, 0 to 7. The user matters only for
// method 4, and every other number is a caller error.
GmSkListGroupInfo GmCtlSkListGroupOf(u32 sortMethod, const SkillData& skill, u32 user) {
    switch (sortMethod) {
        case 0:
            return ByAttribute(skill);
        case 1:
            return ByChapter(skill);
        case 2:
            return ByCost(skill);
        case 3:
            return ByElite(skill);
        case 4:
            return ByProfession(skill, user);
        case 5:
            return ByRecharge(skill);
        case 6:
            return ByType(skill);
        case 7:
            return ByActivation(skill);
        default:
            ASSERTMSG(false, "sortMethod < SKILL_LIST_SORT_METHODS");
            return {0, 0, nullptr};
    }
}

// Gives 1 only if a's name comes after b's, so equal names give 0. An entry still waiting for its
// name compares as an empty string and sorts ahead of the named ones.
int GmCtlSkListEntryOrder(FrameId a, FrameId b) {
    TGrowArray<wchar> nameA, nameB;
    FrameSendMessage(a, GM_SK_ENTRY_MSG_GET_NAME, nullptr, &nameA);
    FrameSendMessage(b, GM_SK_ENTRY_MSG_GET_NAME, nullptr, &nameB);
    const wchar empty[1] = {0};
    // An undecoded name has a count of zero and thus no terminated text behind its pointer, so the
    // empty string takes its place.
    return StrCmp(nameA.Count() ? nameA.Ptr() : empty, nameB.Count() ? nameB.Ptr() : empty) > 0;
}

int GmCtlSkListGroupProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<SkGroup>(hdr, msg, out);
}
