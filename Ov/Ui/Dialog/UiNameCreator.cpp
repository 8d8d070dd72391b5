// The name creator: the player types a character's or a guild's name; every
// change is checked against the rules of the chosen name mode, the rejected
// characters are marked in the edit box and each rule shows whether it holds.
#include <algorithm>

#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Gr/Gr.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"

namespace {

// The two bare numbers below are frame style bits passed unchanged to FrameCreate; a guild tag's
// edit box gets its own set.
constexpr u32 CHILD_STYLES = 0x300;
constexpr u32 EDIT_STYLES = 0x92E300;
constexpr u32 TAG_EDIT_STYLES = 0x922300;
// The most characters Check reads. Buffers are one longer for the terminator, while the marks
// array needs just these 32.
constexpr u32 NAME_READ_CHARS = 32;
constexpr float EDIT_WIDTH = 250;
constexpr float RULE_ICON_SIZE = 20;
constexpr float ICON_GAP = 4;
constexpr u32 NO_MODE = NAME_MODES;  // a rule line before its mode is set
// Numbered takes this as "no parameter" and fetches the plain text instead of formatting one.
constexpr u32 NO_NUMBER = 0xFFFFFFFF;

constexpr TextId TEXT_MODES[NAME_MODES] = {1166, 1167, 1168, 1169, 1170};
constexpr TextId TEXT_MODE_LABEL = 1165;
// 0 means the mode has no explanation, and ShowModeText then hides the text child.
constexpr TextId TEXT_MODE_EXPLAINED[NAME_MODES] = {0, 1175, 1176, 1177, 1178};
constexpr TextId TEXT_RESULT_TOO_LONG = 1173;
constexpr TextId TEXT_RESULT_VACANT = 1171;
constexpr TextId TEXT_RESULT_OK = 1172;
// From here on each rule text id names the failed wording, and the id after it the passed one,
// because NameRule adds m_passed to it. A held maximum length therefore shows 1179 + 1 = 1180.
// Keep such pairs adjacent when ids change.
constexpr TextId TEXT_MAX_LENGTH = 1179;
constexpr TextId TEXT_MIN_LENGTH = 1181;
constexpr TextId TEXT_CHARS[NAME_MODES] = {1193, 1195, 1197, 1199, 1201};
constexpr TextId TEXT_TAG_CHARS = 1203;
// The entry for mode 2 is 0 because that mode has no text for this check; NameRule::Text asserts
// that it is not asked for.
constexpr TextId TEXT_NATIVE[NAME_MODES] = {18430, 1185, 0, 1187, 1189};
constexpr TextId TEXT_TWO_WORDS = 1191;
constexpr TextId TEXT_NO_SPACES = 1205;

// The rule flags behind each check, in the order the lines are shown.
struct RuleGroup {
    // May combine several flags. The line is shown if the mode uses at least one of them, and it
    // passes only if none of them failed.
    u32 flags;
    // Also the offset from UI_NAME_CHILD_RULE_FIRST that gives the line's child id.
    u32 check;
};
// ShowRules and Check both walk this table with the same flag test, so each line that Check
// updates has been created by ShowRules.
constexpr RuleGroup RULE_GROUPS[] = {
    {NAME_RULE_FLAG_MAXIMUM_CHARS, UI_NAME_CHECK_MAX_LENGTH},
    {NAME_RULE_FLAG_MINIMUM_CHARS, UI_NAME_CHECK_MIN_LENGTH},
    {NAME_RULE_FLAG_NATIVE_CHAR, UI_NAME_CHECK_NATIVE},
    {NAME_RULE_FLAG_TWO_WORDS, UI_NAME_CHECK_TWO_WORDS},
    {NAME_RULE_FLAG_NO_SPACES, UI_NAME_CHECK_NO_SPACES},
    {NAME_RULE_FLAG_NO_FOREIGN_CHARS | NAME_RULE_FLAG_NO_DIGITS, UI_NAME_CHECK_CHARS},
};

// One image list shared by the rule lines. UiNameRuleProc creates it on class init and closes it
// on class term, so it exists before the first line is made.
HFrameImageList sm_imageList;

// A guild tag has a single set of rules, so the mode is ignored for it.
u32 RuleFlags(u32 creatorType, u32 mode) {
    return creatorType == UI_NAME_CREATOR_GUILD_TAG ? GmNameGetTagRuleFlags() : GmNameGetRuleFlags(mode);
}

// A type that is neither character nor guild is treated as a guild tag; the callers have asserted
// the type's range at creation.
void LengthLimits(u32 creatorType, u32 mode, u32* minChars, u32* maxChars) {
    if (creatorType == UI_NAME_CREATOR_CHARACTER)
        GmNameGetCharLimits(mode, minChars, maxChars);
    else if (creatorType == UI_NAME_CREATOR_GUILD)
        GmNameGetGuildLimits(mode, minChars, maxChars);
    else
        GmNameGetTagLimits(mode, minChars, maxChars);
}

// Formats the text with one number, or returns it as it is when the number is NO_NUMBER.
CodedString Numbered(TextId text, u32 number) {
    return number == NO_NUMBER ? TextFromId(text) : TextFormat(text, TEXT_PARAM_NUM1, number, TEXT_PARAM_END);
}

// One rule: its pass or fail icon and its text.
class NameRule : public UiCtlInstance {
public:
    // The creation parameter is a UiNameRuleCreate whose two fields are copied here, so the
    // creator can keep it on its stack.
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        ASSERTMSG(msg && msg->createParam, "msg.createParam");
        const auto& create = *(const UiNameRuleCreate*)msg->createParam;
        m_rulesCheck = create.check;
        m_creatorType = create.creatorType;
        ASSERTMSG(m_creatorType < UI_NAME_CREATOR_TYPES, "m_creatorType < NAME_CREATOR_TYPES");
        ASSERTMSG(m_rulesCheck < UI_NAME_CHECKS, "m_rulesCheck < RULE_CHECKS");
        // Starts with the failed image to agree with m_passed, which is false until the first
        // SET_PASSED.
        const CtlImageListImage icon{sm_imageList, UI_NAME_IMAGE_FAILED};
        FrameCreate(m_frameId, 0, UI_NAME_RULE_CHILD_ICON, CtlImageListProc, const_cast<CtlImageListImage*>(&icon),
                    nullptr);
        FrameCreate(m_frameId, 0, UI_NAME_RULE_CHILD_TEXT, UiCtlTextProc, nullptr, nullptr);
        // Needs both children, so it comes last. No mode has been set yet, so the line shows the
        // unknown text until SET_MODE arrives.
        Update();
    }

    // Takes the two messages by which NameCreator drives a line: the mode from ShowRules and the
    // outcome from Check. Either one redraws icon and text together, since the wording depends on
    // both values.
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void*, int* result) {
        if (hdr->msgId == UI_NAME_RULE_MSG_SET_MODE) {
            // NAME_MODES itself is accepted because it equals NO_MODE and puts the line back into
            // its unset state.
            ASSERTMSG(CtlMsgValue(msg) <= NAME_MODES, "nameMode <= NAME_MODES");
            m_nameMode = CtlMsgValue(msg);
        } else if (hdr->msgId == UI_NAME_RULE_MSG_SET_PASSED) {
            m_passed = CtlMsgValue(msg) != 0;
        } else {
            // Leaves the result untouched and skips the refresh for messages that are not the
            // line's own.
            return false;
        }
        Update();
        *result = 1;
        return true;
    }

    void OnFramePlace(const FrameMsgPlace* msg) override {
        FrameRect margins = {0, 0, msg->clientWidth, msg->clientHeight};
        FrameMarginsParams icon = {FrameMarginsParams::INPUT_WIDTH_EXACT | FrameMarginsParams::INPUT_HEIGHT_EXACT,
                                   RULE_ICON_SIZE, RULE_ICON_SIZE};
        // Consuming X moves the left margin past the icon, so after the gap the text begins at 20
        // + 4 = 24.
        FramePlaceInMargins(FrameGetChild(m_frameId, UI_NAME_RULE_CHILD_ICON),
                            FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_X, &margins, &icon);
        FrameMarginsShrink(ICON_GAP, FRAME_PLACE_LEFT, &margins);
        const FrameId text = FrameGetChild(m_frameId, UI_NAME_RULE_CHILD_TEXT);
        FramePlaceInMargins(text, FRAME_PLACE_TOP | FRAME_PLACE_LEFT, &margins, nullptr);
    }

    // Must reserve the same icon and gap widths as OnFramePlace. With a maximum width of 250 the
    // text is measured at 226, and a one-line text lower than the icon still yields a height of
    // 20.
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        const FramePoint text = FrameMeasure(FrameGetChild(m_frameId, UI_NAME_RULE_CHILD_TEXT),
                                             {msg->maxWidth - RULE_ICON_SIZE - ICON_GAP, 0});
        *msg->out = {RULE_ICON_SIZE + ICON_GAP + text.x, std::max(RULE_ICON_SIZE, text.y)};
    }

private:
    // Picks the wording from check, mode and outcome. m_passed counts as 0 or 1 in the id sums,
    // which selects the failed or the passed text of a pair.
    CodedString Text() const {
        // Must come before the switch: NO_MODE is one past the end of the tables indexed by mode.
        if (m_nameMode == NO_MODE)
            return Numbered(CONST_TEXT_ID_UNKNOWN, NO_NUMBER);
        u32 minChars = 0, maxChars = 0;
        switch (m_rulesCheck) {
            case UI_NAME_CHECK_MAX_LENGTH:
                LengthLimits(m_creatorType, m_nameMode, &minChars, &maxChars);
                return Numbered(TEXT_MAX_LENGTH + m_passed, maxChars);
            case UI_NAME_CHECK_MIN_LENGTH:
                LengthLimits(m_creatorType, m_nameMode, &minChars, &maxChars);
                return Numbered(TEXT_MIN_LENGTH + m_passed, minChars);
            case UI_NAME_CHECK_CHARS:
                // The tag has one text for its characters whatever the mode; the other types look
                // theirs up by mode.
                return Numbered((m_creatorType == UI_NAME_CREATOR_GUILD_TAG ? TEXT_TAG_CHARS : TEXT_CHARS[m_nameMode]) +
                                    m_passed,
                                NO_NUMBER);
            case UI_NAME_CHECK_NATIVE:
                // With an entry of 0 the sum below would be id 0 or 1, which is no text of this
                // rule.
                ASSERTMSG(TEXT_NATIVE[m_nameMode], "nameMode != NAME_MODE_ENGLISH");
                return Numbered(TEXT_NATIVE[m_nameMode] + m_passed, NO_NUMBER);
            case UI_NAME_CHECK_TWO_WORDS:
                return Numbered(TEXT_TWO_WORDS + m_passed, NO_NUMBER);
            // Of the checks in RULE_GROUPS only the one against spaces is left here.
            default:
                return Numbered(TEXT_NO_SPACES + m_passed, NO_NUMBER);
        }
    }

    // Brings both children in line with the fields. The layout is invalidated because the new
    // wording can need a different size.
    void Update() {
        CtlSendValue<CTL_IMAGELIST_MSG_SET_INDEX>(FrameGetChild(m_frameId, UI_NAME_RULE_CHILD_ICON),
                                                   m_passed ? UI_NAME_IMAGE_PASSED : UI_NAME_IMAGE_FAILED);
        CtlTextSetCoded(FrameGetChild(m_frameId, UI_NAME_RULE_CHILD_TEXT), Text());
        FrameInvalidateLayout(m_frameId);
    }

    u32 m_creatorType = 0;
    u32 m_rulesCheck = 0;
    bool m_passed = false;
    u32 m_nameMode = NO_MODE;
};

// Keeps the mode list, the edit box and the rule lines in step. The chosen mode lives only in the
// list and the name only in the edit box; the class itself stores just its type and the last
// verdict. A change in either control runs Check, and a mode change first rebuilds the visible
// rules.
class NameCreator : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        // The type travels in the pointer value itself; nothing is dereferenced, unlike the
        // creation parameter of NameRule.
        m_creatorType = (u32)(unsigned_ptr)msg->createParam;
        ASSERTMSG(m_creatorType < UI_NAME_CREATOR_TYPES, "m_creatorType < NAME_CREATOR_TYPES");
        const FrameId list = FrameCreate(m_frameId, CHILD_STYLES, UI_NAME_CHILD_MODES, UiCtlDropListProc, nullptr,
                                         nullptr);
        const u32 editStyles = m_creatorType == UI_NAME_CREATOR_GUILD_TAG ? TAG_EDIT_STYLES : EDIT_STYLES;
        const FrameId edit = FrameCreate(m_frameId, editStyles, UI_NAME_CHILD_EDIT, UiCtlEditProc, nullptr, nullptr);
        // Nothing typed escapes the check.
        CtlEditSetMaxLength(edit, NAME_READ_CHARS + 1);
        FrameCreate(m_frameId, CHILD_STYLES, UI_NAME_CHILD_MODE_TEXT, UiCtlTextProc, nullptr, nullptr);
        const FrameId label =
            FrameCreate(m_frameId, CHILD_STYLES, UI_NAME_CHILD_MODE_LABEL, UiCtlTextProc, nullptr, nullptr);
        CtlTextSetCoded(label, TextFromId(TEXT_MODE_LABEL));
        FrameCreate(m_frameId, CHILD_STYLES, UI_NAME_CHILD_RESULT, CtlTextMlProc, nullptr, nullptr);

        const i32 territory = NetGameClientGetAccountTerritory();
        u32 nameModeCount = 0;
        // The account's territory decides which modes are on offer and in which order. An empty
        // list is not allowed, since Mode needs a selected item.
        const unsigned* nameModes = m_creatorType == UI_NAME_CREATOR_GUILD_TAG
                                        ? GmNameGetTagModes((unsigned)territory, &nameModeCount)
                                        : GmNameGetModes((unsigned)territory, &nameModeCount);
        ASSERTMSG(nameModes, "nameModes");
        ASSERTMSG(nameModeCount, "nameModeCount");
        for (u32 i = 0; i < nameModeCount; ++i) {
            ASSERTMSG(nameModes[i] < NAME_MODES, "TEXTSTRS != nameModeTextStr");
            // The mode is stored as the item's parameter because its position in the list can
            // differ from its number: with modes {2, 0}, item 0 stands for mode 2.
            CtlDropListAddItem(list, TextFromId(TEXT_MODES[nameModes[i]]), nameModes[i]);
        }
        // Needed before the calls below, all of which read the selection through Mode.
        CtlSendValue<CTL_DROPLIST_MSG_SELECT>(list, 0);
        // With a single mode there is nothing to choose. The list is hidden but keeps its selected
        // item, so Mode still works.
        if (nameModeCount == 1) {
            FrameShow(list, false);
            FrameShow(label, false);
        }
        // ShowRules has to run before Check, which asserts that the lines for the mode's rules
        // exist.
        ShowRules();
        ShowModeText();
        Check();
    }

    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result) {
        switch (hdr->msgId) {
            case UI_NAME_CREATOR_MSG_GET_NAME:
                ASSERTMSG(out, "dest");
                // The message value is the capacity of the destination, handed to the edit box as
                // its limit.
                CtlEditGetText(Child(UI_NAME_CHILD_EDIT), CtlMsgValue(msg), (wchar*)out);
                break;
            case UI_NAME_CREATOR_MSG_GET_LENGTH:
                ASSERTMSG(out, "textLen");
                *(u32*)out = CtlEditGetTextLength(Child(UI_NAME_CHILD_EDIT));
                break;
            // Reports the verdict of the last Check and does not validate again.
            case UI_NAME_CREATOR_MSG_IS_VALID:
                ASSERTMSG(out, "nameIsValid");
                *(u32*)out = m_nameIsValid;
                break;
            case UI_NAME_CREATOR_MSG_DROP_FOCUS:
                // Clears the focus only if the edit box holds it, so a focus that sits elsewhere
                // is left alone.
                if (FrameHasFocus(Child(UI_NAME_CHILD_EDIT)))
                    FrameSetFocus(0);
                break;
            default:
                return false;
        }
        *result = 1;
        return true;
    }

    void OnFrameEnable(bool enabled) override {
        for (FrameId child = FrameEnumChild(m_frameId, FRAME_ENUM_FIRST_CHILD, 0); child;
             child = FrameEnumChild(m_frameId, FRAME_ENUM_NEXT_CHILD, child))
            FrameEnable(child, enabled);
    }

    // Reacts to the mode list and the edit box; notifications from other children are dropped
    // without telling the parent.
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        if (msg->code != FRAME_NOTIFY_EX)
            return;
        // The lines and the explanation must match the new mode before Check sends results to
        // them.
        if (msg->controlId == UI_NAME_CHILD_MODES) {
            ShowRules();
            ShowModeText();
        } else if (msg->controlId != UI_NAME_CHILD_EDIT) {
            return;
        }
        // Runs for a mode change too, because the same text can be valid in one mode and fail in
        // another.
        Check();
        // Sent after Check, so a parent that asks IS_VALID in response gets the new verdict.
        FrameNotifyParent(m_frameId, UI_NAME_CREATOR_NOTIFY_CHANGED, 0, nullptr);
    }

    // Placing and measuring share Lay so that the two cannot drift apart; here the occupied size
    // goes unused.
    void OnFramePlace(const FrameMsgPlace* msg) override {
        FrameRect margins = {0, 0, msg->clientWidth, msg->clientHeight};
        FramePoint occupied = {0, 0};
        Lay(false, &margins, &occupied);
    }

    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        FrameRect margins = {0, 0, msg->maxWidth, msg->maxHeight};
        FramePoint occupied = {0, 0};
        Lay(true, &margins, &occupied);
        *msg->out = occupied;
    }

    // The focus goes on to the edit box.
    void Focus(bool gained) {
        if (gained)
            FrameSetFocus(Child(UI_NAME_CHILD_EDIT));
    }

private:
    FrameId Child(u32 code) const { return FrameGetChild(m_frameId, code); }

    // Translates the selected list position into the mode stored with that item. Valid only after
    // OnFrameCreate has filled the list and selected an entry.
    u32 Mode() const {
        const FrameId list = Child(UI_NAME_CHILD_MODES);
        const u32 mode = CtlDropListGetItemParam(list, CtlDropListGetSelected(list));
        ASSERTMSG(mode < NAME_MODES, "nameMode < NAME_MODES");
        return mode;
    }

    // Hides the existing lines, then shows those the current mode calls for. Lines are created on
    // first need and kept hidden afterwards, so switching back to a mode reuses them.
    void ShowRules() {
        for (u32 check = 0; check < UI_NAME_CHECKS; ++check)
            if (const FrameId line = Child(UI_NAME_CHILD_RULE_FIRST + check))
                FrameShow(line, false);
        const u32 mode = Mode();
        const u32 flags = RuleFlags(m_creatorType, mode);
        for (const RuleGroup& group : RULE_GROUPS) {
            if (!(flags & group.flags))
                continue;
            const u32 code = UI_NAME_CHILD_RULE_FIRST + group.check;
            FrameId line = Child(code);
            // Child yields 0 for a line that no earlier mode needed.
            if (!line) {
                const UiNameRuleCreate create{group.check, m_creatorType};
                line = FrameCreate(m_frameId, CHILD_STYLES, code, UiNameRuleProc,
                                   const_cast<UiNameRuleCreate*>(&create), nullptr);
            }
            FrameShow(line, true);
            FrameSetDepthOrder(line, 1, 0);
            // The line keeps the outcome of the previous check when its mode changes, so a Check
            // has to follow.
            CtlSendValue<UI_NAME_RULE_MSG_SET_MODE>(line, mode);
        }
        FrameInvalidateLayout(m_frameId);
    }

    void ShowModeText() {
        const FrameId text = Child(UI_NAME_CHILD_MODE_TEXT);
        // A guild tag shows no explanation in any mode, and neither does a mode whose table entry
        // is 0.
        const TextId id = m_creatorType == UI_NAME_CREATOR_GUILD_TAG ? 0 : TEXT_MODE_EXPLAINED[Mode()];
        if (id)
            CtlTextSetCoded(text, TextFromId(id));
        FrameShow(text, id != 0);
        FrameInvalidateLayout(m_frameId);
    }

    // Validates the typed text and spreads the outcome to the character marks, the result text,
    // the rule lines and m_nameIsValid. The validator returns a cleaned copy in which rejected
    // characters can be told by position, a set of failed rule flags and a count for the result
    // text.
    void Check() {
        const FrameId edit = Child(UI_NAME_CHILD_EDIT);
        wchar typed[NAME_READ_CHARS + 1];
        CtlEditGetText(edit, arrsize(typed), typed);
        const u32 mode = Mode();
        // Starts as an empty string, so if nothing is written to it, each typed character ends up
        // marked.
        wchar cleaned[NAME_READ_CHARS + 1] = {};
        u32 failed = 0, vacantEnglishCount = 0;
        if (m_creatorType == UI_NAME_CREATOR_CHARACTER)
            GmNameValidateCharacterName(cleaned, typed, arrsize(cleaned), mode, &failed, &vacantEnglishCount);
        else if (m_creatorType == UI_NAME_CREATOR_GUILD)
            GmNameValidateGuildName(cleaned, typed, arrsize(cleaned), mode, &failed, &vacantEnglishCount);
        else
            GmNameValidateGuildTag(cleaned, typed, arrsize(cleaned), mode, &failed, &vacantEnglishCount);

        const u32 typedChars = StrLen(typed);
        const u32 cleanedChars = StrLen(cleaned);
        // Only the first typedChars entries are filled and passed on. typed holds at most 32
        // characters and a terminator, so the array is long enough.
        u32 marks[NAME_READ_CHARS];
        // A character is marked if the cleaned copy has '#' in its place or ends before it. For
        // typed "Ab3d", a cleaned "Ab#d" gives 0, 0, 1, 0 and a cleaned "Ab" gives 0, 0, 1, 1.
        for (u32 k = 0; k < typedChars; ++k)
            marks[k] = k >= cleanedChars || cleaned[k] == u'#' ? 1 : 0;
        CtlEditSetCharMarks(edit, typedChars, marks);

        const FrameId result = Child(UI_NAME_CHILD_RESULT);
        // Excess length takes precedence over the vacant count. Other failed rules do not affect
        // this text; they show in their own lines.
        if (failed & NAME_RULE_FLAG_MAXIMUM_CHARS)
            CtlTextMlSetCoded(result, TextFromId(TEXT_RESULT_TOO_LONG));
        else if (vacantEnglishCount)
            CtlTextMlSetCoded(result,
                              TextFormat(TEXT_RESULT_VACANT, TEXT_PARAM_NUM1, vacantEnglishCount, TEXT_PARAM_END));
        else
            CtlTextMlSetCoded(result, TextFromId(TEXT_RESULT_OK));

        const u32 flags = RuleFlags(m_creatorType, mode);
        for (const RuleGroup& group : RULE_GROUPS) {
            if (!(flags & group.flags))
                continue;
            const FrameId line = Child(UI_NAME_CHILD_RULE_FIRST + group.check);
            ASSERTMSG(line, "childFrameId");
            // A group passes when none of its flags failed, so the characters line fails on a
            // foreign character as well as on a digit.
            CtlSendValue<UI_NAME_RULE_MSG_SET_PASSED>(line, (failed & group.flags) == 0);
        }
        // Any failed flag makes the name invalid, including one that has no line in this mode.
        m_nameIsValid = failed == 0;
        FrameInvalidateLayout(m_frameId);
    }

    // Top down, each child left-aligned at its measured size.
    void Lay(bool measure, FrameRect* margins, FramePoint* occupied) const {
        const float fontHeight = FrameGetFontHeight(m_frameId);
        // Skips children that are missing or hidden, so they take up no height. Consuming Y makes
        // the next child start below this one.
        auto add = [&](u32 code, FrameMarginsParams* params) {
            const FrameId child = Child(code);
            if (!child || !FrameIsShown(child))
                return;
            constexpr u32 FLAGS = FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_Y;
            if (measure)
                FrameMeasureInMargins(child, FLAGS, margins, occupied, params);
            else
                FramePlaceInMargins(child, FLAGS, margins, params);
        };
        // Adds the vertical space in the same direction for both passes; when measuring it also
        // counts towards the occupied size.
        auto gap = [&](float amount) {
            if (measure)
                FrameMarginsConsume(amount, FRAME_PLACE_TOP, margins, occupied);
            else
                FrameMarginsShrink(amount, FRAME_PLACE_TOP, margins);
        };
        // The label stands for the list as well, since OnFrameCreate hides the two together.
        if (FrameIsShown(Child(UI_NAME_CHILD_MODE_LABEL))) {
            add(UI_NAME_CHILD_MODE_LABEL, nullptr);
            add(UI_NAME_CHILD_MODES, nullptr);
            gap(fontHeight / 4);
        }
        // Only the width is forced; without the height flag the 0 is not taken as an exact height.
        FrameMarginsParams edit = {FrameMarginsParams::INPUT_WIDTH_EXACT, EDIT_WIDTH, 0};
        add(UI_NAME_CHILD_EDIT, &edit);
        gap(fontHeight / 2);
        add(UI_NAME_CHILD_RESULT, nullptr);
        // Tested here as well as in add, because otherwise a hidden explanation would leave its
        // gap behind.
        if (FrameIsShown(Child(UI_NAME_CHILD_MODE_TEXT))) {
            gap(fontHeight);
            add(UI_NAME_CHILD_MODE_TEXT, nullptr);
        }
        // Lines go by check number, and each visible one brings its own gap.
        for (u32 check = 0; check < UI_NAME_CHECKS; ++check) {
            const FrameId line = Child(UI_NAME_CHILD_RULE_FIRST + check);
            if (line && FrameIsShown(line)) {
                gap(fontHeight / 2);
                add(UI_NAME_CHILD_RULE_FIRST + check, nullptr);
            }
        }
    }

    u32 m_creatorType = 0;
    bool m_nameIsValid = false;
};

}  // namespace

// The caller owns the returned list and has to close it with HandleClose.
HFrameImageList UiNameMarksCreate() {
    const UiCtlArtName art(UI_NAME_ART_MARKS);
    const u32 cell[2] = {UI_NAME_MARK_CELL, UI_NAME_MARK_CELL};
    const u32 dims[2] = {UI_NAME_MARKS_SIZE, UI_NAME_MARKS_SIZE};
    return FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, GR_TEXOP_BLEND,
                                       GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_COLOR |
                                           GR_TEXFLAG_ARG_CONSTANT_ALPHA,
                                       cell, dims, art.name, UI_NAME_MARK_CELLS);
}

// Handles the class messages for a control that draws these marks. The caller passes its own
// handle variable, which must be null at init and set at term. Returns false for other messages so
// that the caller goes on to process them.
bool UiNameMarksClassMessage(u32 msgId, HFrameImageList* list) {
    switch (msgId) {
        case FRAME_MSG_CLASS_INIT:
            ASSERTMSG(!*list, "!sm_imageList");
            *list = UiNameMarksCreate();
            return true;
        case FRAME_MSG_CLASS_TERM:
            ASSERTMSG(*list, "sm_imageList");
            // Closing and then clearing the handle lets a later class init pass its assertion.
            HandleClose(*list);
            *list = nullptr;
            return true;
        default:
            return false;
    }
}

int UiNameCreatorProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The instance is fetched only when the header's parameter slot is filled. The message then
    // still goes through the usual instance handling below.
    if (hdr->msgId == FRAME_MSG_FOCUS && hdr->param && *hdr->param)
        UiCtlInstanceGet<NameCreator>(hdr)->Focus(CtlMsgValue(msg) != 0);
    return UiCtlInstanceProc<NameCreator>(hdr, msg, out);
}

int UiNameRuleProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Class messages end here and do not reach the instance code.
    if (UiNameMarksClassMessage(hdr->msgId, &sm_imageList))
        return 1;
    return UiCtlInstanceProc<NameRule>(hdr, msg, out);
}
