// The display texts of raw keys and key actions.
#include <iterator>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInput.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"

namespace {

constexpr TextId RAW_KEY_TEXT_FIRST = 96000;
constexpr TextId ACTION_NAME_FIRST = 96200;
constexpr TextId ACTION_LABEL_FIRST = 96400;

// A run of codes sharing one text that carries the code's number (and group).
struct NumberedRun {
    // Both ends belong to the run.
    u32 first, last;
    // The number shown for `first`; later codes count up from it. In the run from 198, code 199
    // shows 10 with the text of code 150.
    u32 firstNumber;
    u32 group;     // 0: none
    u32 textCode;  // the code whose text the run shares
};

constexpr NumberedRun s_keyRuns[] = {
    {32, 43, 1, 0, 32},
    {95, 104, 0, 0, 95},
    {107, 111, 1, 0, 107},
};

// The party member run goes on from 9 to 12 with the same text.
constexpr NumberedRun s_actionRuns[] = {
    {129, 132, 1, 0, 129}, {150, 157, 1, 0, 150}, {164, 171, 1, 0, 164}, {180, 181, 1, 0, 180},
    {198, 201, 9, 0, 150}, {229, 236, 1, 1, 229}, {237, 244, 1, 2, 229}, {245, 252, 1, 3, 229},
    {262, 269, 1, 4, 229}, {270, 277, 1, 5, 229}, {278, 285, 1, 6, 229}, {286, 293, 1, 7, 229},
};

// Returns the first run that holds the code, or null for a code with a text of its own. The runs
// of a table don't overlap, so their order doesn't matter.
template <size_t N>
constexpr const NumberedRun* FindRun(const NumberedRun (&runs)[N], u32 code) {
    for (const NumberedRun& run : runs)
        if (code >= run.first && code <= run.last)
            return &run;
    return nullptr;
}

constexpr bool IsUnnamedKey(u32 key) {
    return (key >= 44 && key <= 47) || (key >= 58 && key <= 64) || key == 116;
}

struct KeyInfo {
    TextId nameText;
    TextId labelText;
};

struct KeyTables {
    TextId keyName[CONST_KEY_BINDINGS];
    KeyInfo keyInfo[CONST_KEY_ACTIONS];

    constexpr KeyTables() : keyName(), keyInfo() {
        for (u32 key = 0; key < CONST_KEY_BINDINGS; ++key) {
            const NumberedRun* run = FindRun(s_keyRuns, key);
            // Codes of a run all take the text of its textCode: key 35 gets 96032, while key 5, in
            // no run, gets 96005.
            keyName[key] = IsUnnamedKey(key) ? CONST_TEXT_ID_EMPTY : RAW_KEY_TEXT_FIRST + (run ? run->textCode : key);
        }
        for (u32 row = 0; row < CONST_KEY_ACTIONS; ++row) {
            // Runs are written in action codes but the rows count from 0, hence the first action
            // is added for the search and taken off again for the text.
            const NumberedRun* run = FindRun(s_actionRuns, CONST_KEY_ACTION_FIRST + row);
            const u32 textRow = run ? run->textCode - CONST_KEY_ACTION_FIRST : row;
            keyInfo[row] = {ACTION_NAME_FIRST + textRow, ACTION_LABEL_FIRST + textRow};
        }
    }
};

constexpr KeyTables s_tables;
constexpr const TextId (&s_keyName)[CONST_KEY_BINDINGS] = s_tables.keyName;
constexpr const KeyInfo (&s_keyInfo)[CONST_KEY_ACTIONS] = s_tables.keyInfo;

// Keys of the number pad keep their own names whatever the layout types.
constexpr u32 PAD_FIRST = 91, PAD_LAST = 106;

// Leaves out control codes, the space and delete, which would show as nothing; such keys fall back
// to their named text.
bool IsPrintable(u32 ch) {
    return ch > 32 && ch != 127;
}

// Characters from 0x10000 up need two UTF-16 units: 0x1F600 becomes 0xD83D and 0xDE00. The caller
// must keep ch to 0x10FFFF, the last one that a pair can hold. The zeroed third place ends the
// text.
const wchar* CharacterName(u32 ch) {
    wchar text[3] = {};
    if (ch < 0x10000) {
        text[0] = (wchar)ch;
    } else {
        ch -= 0x10000;
        text[0] = (wchar)(0xD800 + (ch >> 10));
        text[1] = (wchar)(0xDC00 + (ch & 0x3FF));
    }
    return TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, text, TEXT_PARAM_END);
}

// `text` must be the one stored for this action, since the run found here decides which numbers
// are filled into it. Action 238 gives number 2 and group 2.
const wchar* ActionText(u32 action, TextId text) {
    const NumberedRun* run = FindRun(s_actionRuns, action);
    if (!run)
        return TextFromId(text);
    const u32 number = run->firstNumber + (action - run->first);
    if (!run->group)
        return TextFormat(text, TEXT_PARAM_NUM1, number, TEXT_PARAM_END);
    return TextFormat(text, TEXT_PARAM_NUM1, number, TEXT_PARAM_NUM2, run->group, TEXT_PARAM_END);
}

}  // namespace

const wchar* ConstKeyGetName(u32 key) {
    if (key < CONST_KEY_BINDINGS) {
        // What the layout types comes before the fixed names, except on the number pad, whose
        // digits would otherwise look like those of the main keys.
        if (key < PAD_FIRST || key > PAD_LAST) {
            const u32 ch = OsInputGetKeyChar(key);
            if (IsPrintable(ch) && ch <= 0x10FFFF)
                return CharacterName(ch);
        }
        if (const NumberedRun* run = FindRun(s_keyRuns, key))
            return TextFormat(s_keyName[key], TEXT_PARAM_NUM1, run->firstNumber + (key - run->first), TEXT_PARAM_END);
        return TextFromId(s_keyName[key]);
    }
    // Codes from CONST_KEY_BINDINGS up are taken as actions. One below the first action wraps in
    // the subtraction and fails the same check.
    ASSERTMSG(key - CONST_KEY_ACTION_FIRST < std::size(s_keyInfo), "key - CONST_KEY_FIRST < arrsize(s_keyInfo)");
    return ActionText(key, s_keyInfo[key - CONST_KEY_ACTION_FIRST].nameText);
}

// Takes action codes only, unlike ConstKeyGetName, which accepts raw keys too.
const wchar* ConstKeyGetActionLabel(u32 action) {
    ASSERTMSG(action >= CONST_KEY_ACTION_FIRST, "key >= CONST_KEY_FIRST");
    ASSERTMSG(action < CONST_KEY_ACTION_TERM, "key < CONST_KEY_TERM");
    return ActionText(action, s_keyInfo[action - CONST_KEY_ACTION_FIRST].labelText);
}
