// The agent label: a profession-and-level text and the agent's name on one
// line, kept up to date from the agent views and the character client, and
// the profession text that other windows show for an agent.
#include <algorithm>
#include <array>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Frame/FrameTree.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Gadget/GadgetCli.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Doll/GmDoll.h"

namespace {

// Keeps up to two child texts in step with one followed agent: the profession text at the left,
// the name after it. Owner messages choose the agent or player, and the registered UI messages are
// compared with the followed agent id before they refresh the text they concern. Refreshes go
// through UpdateName and UpdateProfession, which both do nothing while the frozen flag is set;
// names and professions the owner sends go straight to the child texts. The label stores just ids
// and flags, so each refresh reads the agent's data anew. The two functions near the end build the
// profession text for the label and for other windows.
constexpr u32 TEXT_STYLES = FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT | CTL_TEXTML_STYLE_SINGLE_LINE;
// The texts' font flags until the owner sets its own (message 88).
constexpr u32 TEXT_FONT_FLAGS = 16;
// Both texts are placed in turn in one margin rectangle; consuming the width makes the second
// start where the first ended.
constexpr u32 TEXT_PLACE = FRAME_PLACE_CONSUME_X | FRAME_PLACE_LEFT | FRAME_PLACE_CENTER;
constexpr float NAME_GAP = 6;
constexpr float DIM_OPACITY = 0.5f;
constexpr u32 MOUSE_ALL = ~0u;
// A bit of m_flags. Reset clears all of m_flags, so choosing a new agent or player also ends a
// freeze.
constexpr u32 FLAG_FROZEN = 0x1;
// The agent views' kinds (AvGetType).
constexpr u32 VIEW_CHAR = 219;
constexpr u32 VIEW_GADGET = 512;
constexpr u32 VIEW_ITEM = 1024;
// An item's description in full, as its name.
constexpr u32 ITEM_DESCRIPTION_FLAGS = 255;
// Player numbers carry no class bits; the character client stops on them.
constexpr u32 PLAYER_CLASS_BITS = 0xF0000000;

// The order matters: a label without a name registers only the leading entries, so the name
// message has to stay last.
const u32 UI_MESSAGES[] = {AV_UI_MSG_CHAR_CREATED, AV_UI_MSG_CHAR_LEVEL, AV_UI_MSG_CHAR_PROFESSIONS,
                           UI_MSG_CHAR_AGENT_NAME};
// Must equal the number of entries that stand before UI_MSG_CHAR_AGENT_NAME.
constexpr u32 UI_MESSAGES_WITHOUT_NAME = 3;

// The abbreviation of a profession the server named; one past the table
// shows as unknown.
CodedString Abbreviation(u32 profession) {
    // The number indexes a table, so the range is tested before the lookup. Profession 0 passes
    // the test, which matters when an agent has a secondary profession but no primary one.
    if (profession < CHAR_PROFESSIONS)
        return TextFromId(ConstCharGetProfessionAbbrev(profession));
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmAgentLabel: profession %u is past the table", profession);
    return TextFromId(CONST_TEXT_ID_UNKNOWN);
}

class AgentLabel : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        // This text is made for every label, so later code uses this child without a test. The
        // name text is optional, and code that touches it tests for 0 first.
        MakeText(GM_AGENT_LABEL_CHILD_PROFESSION);
        if (!FrameTestStyles(m_frameId, GM_AGENT_LABEL_STYLE_NO_NAME))
            MakeText(GM_AGENT_LABEL_CHILD_NAME);
        if (FrameTestStyles(m_frameId, GM_AGENT_LABEL_STYLE_DIM))
            FrameSetOpacity(m_frameId, DIM_OPACITY);
        for (u32 i = 0; i < Messages(); ++i)
            FrameRegisterMessage(m_frameId, UI_MESSAGES[i]);
        FrameSetMouseFlags(m_frameId, 0, MOUSE_ALL);
    }
    void OnFrameDestroy() override {
        // Messages reads the frame's styles again here. The no-name style must be the same as at
        // creation, or this loop would cover a different set than the one registered.
        for (u32 i = 0; i < Messages(); ++i)
            FrameUnregisterMessage(m_frameId, UI_MESSAGES[i]);
    }
    void OnFramePlace(const FrameMsgPlace* msg) override {
        // Full client height, moved by one unit: a height of 20 gives the span from -1 to 19.
        FrameRect free = {0, -1, msg->clientWidth, msg->clientHeight - 1};
        if (const FrameId profession = Shown(GM_AGENT_LABEL_CHILD_PROFESSION)) {
            FramePlaceInMargins(profession, TEXT_PLACE, &free, nullptr);
            // The gap is taken only behind a shown profession text; without one the name starts at
            // the left edge. OnFrameMeasure counts the gap under the same condition, and the two
            // must agree.
            FrameMarginsShrink(NAME_GAP, FRAME_PLACE_LEFT, &free);
        }
        if (const FrameId name = Shown(GM_AGENT_LABEL_CHILD_NAME))
            FramePlaceInMargins(name, TEXT_PLACE, &free, nullptr);
    }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        FramePoint size = {0, 0};
        if (const FrameId profession = Shown(GM_AGENT_LABEL_CHILD_PROFESSION)) {
            // With a profession text of 40 x 14 and a name of 70 x 16 the label measures 40 + 6 +
            // 70 = 116 wide and 16 high.
            Add(profession, *msg, &size);
            size.x += NAME_GAP;
        }
        if (const FrameId name = Shown(GM_AGENT_LABEL_CHILD_NAME))
            Add(name, *msg, &size);
        *msg->out = size;
    }

    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void*, int* result) {
        *result = 1;
        // The message argument read as a number. Cases that expect a pointer use msg itself
        // instead.
        const u32 value = CtlMsgValue(msg);
        switch (hdr->msgId) {
            case GM_AGENT_LABEL_MSG_SET_AGENT:
                // The old texts must be emptied first: UpdateName leaves the text as it is when
                // the new agent has no name yet, and the former agent's name would stay on show.
                Reset();
                if (value) {
                    m_agent = value;
                    Update();
                }
                return true;
            case GM_AGENT_LABEL_MSG_SET_COLOR:
            case GM_AGENT_LABEL_MSG_SET_FONT_FLAGS:
                // One loop serves both messages, since the argument is passed on unchanged and
                // just the message id differs. The name child may be missing, hence the test.
                for (const FrameId text : Texts())
                    if (text)
                        FrameSendMessage(text,
                                         hdr->msgId == GM_AGENT_LABEL_MSG_SET_COLOR ? CTL_TEXTML_MSG_SET_COLOR
                                                                                    : CTL_TEXTML_MSG_SET_FONT_FLAGS,
                                         msg, nullptr);
                return true;
            case GM_AGENT_LABEL_MSG_SET_LIVE: {
                // Changes that arrive during a freeze are not stored, so the step from frozen to
                // live reads both texts anew. A second live message in a row changes nothing.
                const bool wasFrozen = m_flags & FLAG_FROZEN;
                m_flags = value ? m_flags & ~FLAG_FROZEN : m_flags | FLAG_FROZEN;
                if (wasFrozen && value)
                    Update();
                return true;
            }
            case GM_AGENT_LABEL_MSG_SET_PLAYER:
                Reset();
                // Tested after the reset, so a refused number such as 0x30000005 leaves the label
                // empty, not showing the previous player.
                if (value & PLAYER_CLASS_BITS) {
                    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmAgentLabel: %08X is not a player number",
                                     value);
                } else if (value) {
                    m_player = value;
                    // If this gives 0 the name can still be shown, because Name asks by player
                    // number first; the profession text needs an agent and stays empty.
                    m_agent = CharCliPlayerGetAgent(value);
                    Update();
                }
                return true;
            case GM_AGENT_LABEL_MSG_SET_NAME:
                // Written even while frozen. Unless the label is frozen, a later name message for
                // the followed agent replaces it. A null message empties the name.
                if (const FrameId name = Child(GM_AGENT_LABEL_CHILD_NAME))
                    CtlTextMlSetCoded(name, msg ? (CodedString)msg : TextFromId(CONST_TEXT_ID_EMPTY));
                return true;
            case GM_AGENT_LABEL_MSG_SET_PROFESSIONS:
                if (const auto* professions = (const GmAgentLabelProfessions*)msg)
                    CtlTextMlSetCoded(Child(GM_AGENT_LABEL_CHILD_PROFESSION),
                                      GmAgentProfessionText(professions->primary, professions->secondary,
                                                            professions->level));
                return true;
            case GM_AGENT_LABEL_MSG_SET_TEXT_STYLE:
                for (const FrameId text : Texts())
                    if (text)
                        FrameSetTextStyle(text, value);
                return true;
            // The new view can turn an agent of unknown kind into a character, which affects both
            // texts. This message carries the agent id by value, while the next three point to
            // data that begins with it.
            case AV_UI_MSG_CHAR_CREATED:
                if (IsMine(value))
                    Update();
                return true;
            case AV_UI_MSG_CHAR_LEVEL:
            case AV_UI_MSG_CHAR_PROFESSIONS:
                if (msg && IsMine(*(const u32*)msg))
                    UpdateProfession();
                return true;
            case UI_MSG_CHAR_AGENT_NAME:
                if (msg && IsMine(*(const u32*)msg))
                    UpdateName();
                return true;
            default:
                return false;
        }
    }

private:
    void MakeText(u32 code) {
        const FrameId text = FrameCreate(m_frameId, TEXT_STYLES, code, CtlTextMlProc, nullptr, nullptr);
        CtlSendValue95(text, TEXT_FONT_FLAGS);
        FrameSetMouseFlags(text, 0, MOUSE_ALL);
    }
    u32 Messages() const {
        return FrameTestStyles(m_frameId, GM_AGENT_LABEL_STYLE_NO_NAME) ? UI_MESSAGES_WITHOUT_NAME
                                                                        : (u32)std::size(UI_MESSAGES);
    }
    FrameId Child(u32 code) const { return FrameGetChild(m_frameId, code); }
    // A hidden child counts as a missing one, so it takes neither room nor gap when measuring and
    // placing.
    FrameId Shown(u32 code) const {
        const FrameId child = Child(code);
        return child && FrameIsShown(child) ? child : 0;
    }
    std::array<FrameId, 2> Texts() const {
        return {Child(GM_AGENT_LABEL_CHILD_PROFESSION), Child(GM_AGENT_LABEL_CHILD_NAME)};
    }
    // The child measured within the width the children before it left.
    static void Add(FrameId child, const FrameMsgMeasure& limits, FramePoint* size) {
        // A limit of 0 means none and is passed on as 0. Otherwise at least 1 is left: with a
        // limit of 100 and 46 used the child gets 54, but with a limit of 30 it gets 1, as 0 would
        // lift the limit.
        const float room = limits.maxWidth > 0 ? std::max(limits.maxWidth - size->x, 1.0f) : 0;
        const FramePoint dims = FrameMeasure(child, {room, limits.maxHeight});
        size->x += dims.x;
        size->y = std::max(size->y, dims.y);
    }
    // The test for 0 keeps an empty label, whose m_agent is 0, from matching a message that
    // carries id 0.
    bool IsMine(u32 agent) const { return agent && agent == m_agent; }

    void Reset() {
        m_agent = 0;
        m_player = 0;
        m_flags = 0;
        for (const FrameId text : Texts())
            if (text)
                CtlTextMlSetCoded(text, TextFromId(CONST_TEXT_ID_EMPTY));
    }
    void Update() {
        UpdateName();
        UpdateProfession();
    }
    // A player or a character view, or what the owner says is one. A view of
    // another kind is never taken for a character: its agent's name is not
    // the character client's to give.
    bool IsCharacter() const {
        if (m_player)
            return true;
        const u32 kind = AvGetType(m_agent);
        // The style decides only when there is no view, that is kind 0. With the style set, kind 0
        // counts as a character but kind 512 does not.
        return kind == VIEW_CHAR || (!kind && FrameTestStyles(m_frameId, GM_AGENT_LABEL_STYLE_CHARACTER));
    }
    CodedString Name() const {
        // The player number comes before the agent, so a player can be named without one. A null
        // result means there is nothing to show.
        if (m_player)
            return CharCliPlayerGetName(m_player);
        if (!m_agent)
            return nullptr;
        if (IsCharacter())
            return CharCliAgentGetName(m_agent);
        switch (AvGetType(m_agent)) {
            case VIEW_GADGET:
                return GadgetCliAgentGetName(m_agent);
            case VIEW_ITEM:
                if (const u32 item = AvItemGetItemId(m_agent))
                    return ItemCliGetDescription(item, ITEM_DESCRIPTION_FLAGS, 0);
                return nullptr;
            default:
                return nullptr;
        }
    }
    void UpdateName() {
        const FrameId child = Child(GM_AGENT_LABEL_CHILD_NAME);
        if ((m_flags & FLAG_FROZEN) || !child)
            return;
        const CodedString name = Name();
        // No name leaves the present text standing; emptying it is left to Reset.
        if (!name || !*name)
            return;
        // An agent's name is the server's: one that is no coded text would
        // stop the text engine.
        if (!TextValidateCoded(name)) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmAgentLabel: agent %u's name is not a coded text",
                             m_agent);
            return;
        }
        CtlTextMlSetCoded(child, name);
    }
    void UpdateProfession() {
        if (m_flags & FLAG_FROZEN)
            return;
        // Unlike the name, this text is written on each unfrozen update, so an agent that is no
        // character gets the empty text. The level-only and no-level styles together also leave it
        // empty.
        CodedString text = TextFromId(CONST_TEXT_ID_EMPTY);
        const bool withLevel = !FrameTestStyles(m_frameId, GM_AGENT_LABEL_STYLE_NO_LEVEL);
        if (m_agent && IsCharacter()) {
            if (!FrameTestStyles(m_frameId, GM_AGENT_LABEL_STYLE_LEVEL_ONLY))
                text = GmAgentGetProfessionText(m_agent, withLevel);
            else if (withLevel)
                text = TextFormat(CONST_TEXT_ID_NUMBER, TEXT_PARAM_NUM1, AvCharGetLevel(m_agent), TEXT_PARAM_END);
        }
        CtlTextMlSetCoded(Child(GM_AGENT_LABEL_CHILD_PROFESSION), text);
    }

    u32 m_agent = 0;
    u32 m_player = 0;
    u32 m_flags = 0;
};

}  // namespace

CodedString GmAgentProfessionText(u32 primary, u32 secondary, i32 level) {
    // Without a level its kind ends the parameters early, and the level's
    // place in the text stays empty.
    const u32 levelKind = level >= 0 ? TEXT_PARAM_NUM1 : TEXT_PARAM_END;
    // The fullest form is tried first. Professions 1 and 3 at level 20 use the two-profession
    // text, profession 1 alone the single one, and level 20 with no profession the level text.
    // Level 0 counts as a level; negative ones do not.
    if (secondary)
        return TextFormat(GM_AGENT_TEXT_PROFESSIONS, TEXT_PARAM_CODED1, Abbreviation(primary), TEXT_PARAM_CODED2,
                          Abbreviation(secondary), levelKind, (u32)level, TEXT_PARAM_END);
    if (primary)
        return TextFormat(GM_AGENT_TEXT_PROFESSION, TEXT_PARAM_CODED1, Abbreviation(primary), levelKind, (u32)level,
                          TEXT_PARAM_END);
    if (level >= 0)
        return TextFormat(GM_AGENT_TEXT_LEVEL, TEXT_PARAM_NUM1, (u32)level, TEXT_PARAM_END);
    return TextFromId(CONST_TEXT_ID_EMPTY);
}

CodedString GmAgentGetProfessionText(u32 agentId, bool withLevel) {
    // -1 is the value GmAgentProfessionText takes as no level. Both professions start at 0, which
    // it takes as none.
    const i32 level = withLevel ? (i32)AvCharGetLevel(agentId) : -1;
    u32 primary = 0, secondary = 0;
    AvCharGetProfessions(agentId, &primary, &secondary);
    return GmAgentProfessionText(primary, secondary, level);
}

int GmAgentLabelProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<AgentLabel>(hdr, msg, out);
}
