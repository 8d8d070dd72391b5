// The texts that describe a skill: its type line, its description with the
// numbers that grow with rank, and the line naming what scales it. Every
// combination the type tables do not name is table data gone wrong: it shows
// the placeholder and is logged, never trusted.
#include "Base/Rtl/RtlLog.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

namespace {

constexpr PrefId PREF_FLAG_CONCISE_SKILL_TEXT = 50;

constexpr u32 FLAG_TOUCH = 0x2;
constexpr u32 FLAG_ELITE = SKILL_FLAG_ELITE;
constexpr u32 FLAG_HALF_RANGE = 0x8;
constexpr u32 FLAG_SECOND_TYPE_TEXT = 0x800000;  // type 6's second pair

constexpr u32 TYPE_NO_LINE_A = 17;
constexpr u32 TYPE_NO_LINE_B = 18;
constexpr u32 TYPE_ATTACK = 14;
constexpr u32 TYPE_TITLE = 22;
constexpr u32 TYPE_NO_ATTRIBUTE_LINE = 8;
constexpr u32 TYPE_NONE_IN_CAMPAIGN_5 = 29;
constexpr u32 TYPE_ENCHANTMENT = 6;

constexpr TextId TEXT_RANGE = 859;              // %num1%...%num2%
constexpr TextId TEXT_TYPED = 876;              // type, description, attribute line
constexpr TextId TEXT_UNTYPED = 877;            // description, attribute line
constexpr TextId TEXT_ATTRIBUTE_LINE = 878;     // %str1%: the attribute's name
constexpr TextId TEXT_TITLE_LINE = 97702;       // %str1%: the title's name
constexpr TextId TEXT_GROWS = 99100;            // %str1% in the colour of numbers that grow with rank

// Bounds both the index into COMBO_TEXTS and the combo states accepted for COMPAT_MELEE.
constexpr u32 ATTACK_COMBO_STATES = 3;
constexpr u32 COMPAT_MELEE = 185;  // any combo state
constexpr u32 COMPAT_COMBO = 8;    // by combo state
constexpr u32 COMPAT_HALF_RANGE = 2;
constexpr u32 COMPAT_TOUCH = 64;
constexpr u32 TITLE_OWN_TEXT = 40;

// A row's texts: plain and elite, and the half-range and touch forms (0
// where the table never holds the combination), for a skill type or the
// weapons an attack takes.
struct FormRow {
    // The skill type in TYPE_ROWS, the weapons word (values2[1]) in ATTACK_ROWS. The word is
    // compared as a whole, not bit by bit.
    u32 key;
    TextId normal, elite, half, eliteHalf, touch, eliteTouch;
};
// Types 14 and 22 are left out because AttackTableText and TitleTableText serve them, and 17 and
// 18 because GmSkGetTypeTextId answers them with the empty text before any table is read.
const FormRow TYPE_ROWS[] = {
    {1, 34036, 0, 0, 0, 0, 0},
    {2, 931, 0, 0, 0, 0, 0},
    {3, 956, 957, 0, 0, 0, 0},
    {4, 948, 949, 64890, 71977, 64891, 64889},
    {5, 946, 947, 64887, 71976, 64888, 64886},
    {6, 950, 951, 0, 0, 0, 0},
    {7, 936, 937, 82819, 82818, 64885, 64884},
    {8, 940, 941, 0, 0, 0, 0},
    {9, 32224, 32225, 0, 0, 0, 0},
    {10, 960, 961, 71979, 71978, 64895, 64894},
    {11, 32222, 32223, 0, 0, 0, 0},
    {12, 952, 953, 0, 0, 0, 0},
    {13, 52243, 0, 0, 0, 0, 0},
    {15, 944, 945, 0, 0, 0, 0},
    {16, 942, 943, 0, 0, 0, 0},
    {19, 923, 924, 0, 0, 0, 0},
    {20, 938, 939, 0, 0, 0, 0},
    {21, 958, 959, 0, 0, 0, 0},
    {23, 32219, 0, 0, 0, 0, 0},
    {24, 32220, 32221, 0, 0, 0, 0},
    {25, 954, 955, 0, 0, 0, 0},
    {26, 38863, 39729, 0, 0, 0, 0},
    {27, 36382, 36383, 0, 0, 0, 0},
    {28, 18450, 18451, 0, 0, 0, 0},
    {29, 51773, 0, 0, 0, 0, 0},
};
// Replaces the 950 and 951 of row 6 when the skill carries FLAG_SECOND_TYPE_TEXT.
constexpr TextId TYPE_SECOND_NORMAL = 92313, TYPE_SECOND_ELITE = 92312;

// Attack skills by the weapons they take: combo state 0 (185 with any).
const FormRow ATTACK_ROWS[] = {
    {255, 911, 912, 0, 0, 0, 0},
    {1, 913, 914, 0, 0, 0, 0},
    {COMPAT_HALF_RANGE, 915, 916, 64883, 71973, 0, 0},
    {16, 917, 918, 0, 0, 0, 0},
    {128, 921, 922, 0, 0, 0, 0},
    {32, 36630, 36631, 0, 0, 0, 0},
    {COMPAT_TOUCH, 36632, 36633, 0, 0, 71975, 71974},
    {70, 40705, 40706, 0, 0, 0, 0},
    {COMPAT_MELEE, 919, 920, 0, 0, 0, 0},
};
// Combo states 1 to 3 of the weapons of COMPAT_COMBO: normal, elite.
const TextId COMBO_TEXTS[ATTACK_COMBO_STATES][2] = {{927, 928}, {929, 930}, {925, 926}};

bool ConcisePreferred() {
    return PrefGetFlag(PREF_FLAG_CONCISE_SKILL_TEXT) != 0;
}

// The form of a row the flags ask for; 0 when the row lacks it.
TextId PickForm(const FormRow& row, u32 flags) {
    const bool elite = flags & FLAG_ELITE;
    // A row has no column for both forms at once, so the pair counts as a combination the table
    // lacks.
    if ((flags & FLAG_HALF_RANGE) && (flags & FLAG_TOUCH))
        return 0;
    if (flags & FLAG_HALF_RANGE)
        return elite ? row.eliteHalf : row.half;
    if (flags & FLAG_TOUCH)
        return elite ? row.eliteTouch : row.touch;
    return elite ? row.elite : row.normal;
}

// Returns the placeholder, so a caller can log and answer in one statement. The flags are passed
// apart from the skill because the type tables work on a filtered set, and the log should show
// what was really looked up.
TextId Unfit(const SkillData& skill, u32 flags) {
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                     "GmSk: skill %u: no type text for type %u, flags 0x%x, combo state %u, weapons 0x%04x, "
                     "profession %u, title %u",
                     skill.id, skill.type, flags, skill.bytes[0], skill.values2[1], skill.profession, skill.title);
    return CONST_TEXT_ID_UNKNOWN;
}

TextId TypeTableText(const SkillData& skill, u32 flags) {
    if (skill.type == TYPE_ENCHANTMENT) {
        // Enchantments never show a touch form.
        flags &= ~FLAG_TOUCH;
        // Reads the second-pair flag from the skill itself, since the caller's filtered flags no
        // longer hold it. With the half-range flag the row is used instead, and its zero there
        // ends in Unfit.
        if ((skill.flags & FLAG_SECOND_TYPE_TEXT) && !(flags & FLAG_HALF_RANGE))
            return (flags & FLAG_ELITE) ? TYPE_SECOND_ELITE : TYPE_SECOND_NORMAL;
    }
    for (const FormRow& row : TYPE_ROWS)
        if (row.key == skill.type) {
            // For type 4 with the elite and half-range flags the row gives 71977. For type 13 with
            // the elite flag it gives 0, which becomes the logged placeholder.
            const TextId text = PickForm(row, flags);
            return text ? text : Unfit(skill, flags);
        }
    return Unfit(skill, flags);
}

// The title with texts of its own is tested before the profession, so it wins whatever the skill's
// profession is. Half-range and touch forms do not exist here.
TextId TitleTableText(const SkillData& skill, u32 flags) {
    if (flags & (FLAG_HALF_RANGE | FLAG_TOUCH))
        return Unfit(skill, flags);
    const bool elite = flags & FLAG_ELITE;
    if (skill.title == TITLE_OWN_TEXT)
        return elite ? 73527 : 73526;
    if (skill.profession == 2)
        return elite ? 933 : 932;
    if (skill.profession == 8)
        return elite ? 935 : 934;
    return Unfit(skill, flags);
}

TextId AttackTableText(const SkillData& skill, u32 flags) {
    const u32 combo = skill.bytes[0];
    const u32 compat = skill.values2[1];
    const bool elite = flags & FLAG_ELITE;
    // Combo states count from 1 and the table from 0: state 2 of an elite skill reads
    // COMBO_TEXTS[1][1], which is 930.
    if (compat == COMPAT_COMBO && combo >= 1 && combo <= ATTACK_COMBO_STATES &&
        !(flags & (FLAG_HALF_RANGE | FLAG_TOUCH)))
        return COMBO_TEXTS[combo - 1][elite ? 1 : 0];
    // Any other weapons word needs combo state 0, while COMPAT_MELEE takes states 0 to 3 with the
    // same text. COMPAT_COMBO has no row, so with state 0 it finds nothing and ends in Unfit.
    if (combo == 0 || (compat == COMPAT_MELEE && combo <= ATTACK_COMBO_STATES))
        for (const FormRow& row : ATTACK_ROWS)
            if (row.key == compat) {
                const TextId text = PickForm(row, flags);
                return text ? text : Unfit(skill, flags);
            }
    return Unfit(skill, flags);
}

const SkillData* SkillOrLog(u32 skillId) {
    const SkillData* skill = ConstSkillGet(skillId);
    if (!skill)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmSk: skill %u is not in the table", skillId);
    return skill;
}

// The line naming the title or attribute that scales the skill.
CodedString ScalingLine(const SkillData& skill) {
    // The title is looked at first, in the same order as GmSkGetAttributeRank, so the line names
    // the thing whose rank the numbers follow. The id is checked against CHAR_TITLES before the
    // table is read.
    if (skill.title != CHAR_TITLE_NONE) {
        const ConstTitle* title = skill.title < CHAR_TITLES ? ConstTitleGetClientData(skill.title) : nullptr;
        if (!title)
            return TextFromId(Unfit(skill, skill.flags));
        return TextFormat(TEXT_TITLE_LINE, TEXT_PARAM_CODED1, TextFromId(title->nameText), TEXT_PARAM_END);
    }
    if (skill.attribute == CHAR_ATTRIB_NONE || skill.type == TYPE_NO_ATTRIBUTE_LINE)
        return TextFromId(CONST_TEXT_ID_EMPTY);
    // CHAR_ATTRIB_NONE is the upper bound of the attributes that have names, so anything above it
    // must not reach ConstAttribGetName.
    if (skill.attribute > CHAR_ATTRIB_NONE)
        return TextFromId(Unfit(skill, skill.flags));
    return TextFormat(TEXT_ATTRIBUTE_LINE, TEXT_PARAM_CODED1, TextFromId(ConstAttribGetName(skill.attribute)),
                      TEXT_PARAM_END);
}

}  // namespace

// Leaves a coded text in the buffer, ready to be a coded parameter of a description. Equal results
// at both ranks give one number, different ones a range.
void GmSkFormatScaledValue(TGrowArray<wchar>* buffer, i32 valueFrom, i32 valueTo, u32 rankLow, u32 rankHigh) {
    buffer->Grow(64, 0);
    const i32 low = ConstSkillScale(rankLow, valueFrom, valueTo);
    const i32 high = ConstSkillScale(rankHigh, valueFrom, valueTo);
    const CodedString number =
        low == high ? TextFormat(CONST_TEXT_ID_NUMBER, TEXT_PARAM_NUM1, (u32)low, TEXT_PARAM_END)
                    : TextFormat(TEXT_RANGE, TEXT_PARAM_NUM1, (u32)low, TEXT_PARAM_NUM2, (u32)high, TEXT_PARAM_END);
    // The colour goes round the number in a text of its own: mark-up in a
    // literal would be shown as it stands.
    if (valueFrom != valueTo) {
        // The colour depends on whether the value can grow, not on whether a range is shown. A
        // value from 10 to 40 asked for at one rank is a single number and still coloured; one
        // from 12 to 12 is plain.
        TextFormatTo(buffer, TEXT_GROWS, TEXT_PARAM_CODED1, number, TEXT_PARAM_END);
    } else {
        // The buffers are reused between calls and the next call appends, so the buffer is emptied
        // first; otherwise an earlier number would stay in front.
        buffer->Shrink(0);
        TextAppendCodedTo(buffer, number);
    }
}

// A nonzero plain asks for the bare type name with no elite, half-range or touch form. An empty
// result means the skill has no type line, which GmSkillGetDescription relies on; the placeholder
// means its data fits no table.
TextId GmSkGetTypeTextId(u32 skillId, u32 plain) {
    const SkillData* skill = SkillOrLog(skillId);
    if (!skill)
        return CONST_TEXT_ID_UNKNOWN;
    if (skill->type == TYPE_NO_LINE_A || skill->type == TYPE_NO_LINE_B ||
        (skill->type == TYPE_NONE_IN_CAMPAIGN_5 && MissionCliIsMapCampaign5()))
        return CONST_TEXT_ID_EMPTY;
    // For an elite touch skill of type 4, the concise preference leads to 64889, the full texts
    // drop the touch flag and lead to 949, and plain leads to 948.
    u32 flags = skill->flags & (FLAG_TOUCH | FLAG_ELITE | FLAG_HALF_RANGE);
    if (plain)
        flags = 0;
    else if (!ConcisePreferred())
        flags &= ~(FLAG_TOUCH | FLAG_HALF_RANGE);
    if (skill->type == TYPE_ATTACK)
        return AttackTableText(*skill, flags);
    if (skill->type == TYPE_TITLE)
        return TitleTableText(*skill, flags);
    return TypeTableText(*skill, flags);
}

TextId GmSkGetTypeName(u32 skillId) {
    return GmSkGetTypeTextId(skillId, 1);
}

CodedString GmSkGetTypeText(u32 skillId) {
    return TextFromId(GmSkGetTypeName(skillId));
}

// Gives the bare attribute name, unlike ScalingLine, which wraps it in a line and prefers a title.
// A skill without an attribute gives the empty text, an unknown skill the placeholder.
CodedString GmSkGetAttributeText(u32 skillId) {
    const SkillData* skill = SkillOrLog(skillId);
    if (!skill || skill->attribute == CHAR_ATTRIB_NONE)
        return TextFromId(skill ? CONST_TEXT_ID_EMPTY : CONST_TEXT_ID_UNKNOWN);
    if (skill->attribute > CHAR_ATTRIB_NONE)
        return TextFromId(Unfit(*skill, skill->flags));
    return TextFromId(ConstAttribGetName(skill->attribute));
}

// The concise argument selects only the description text. The type line goes through
// GmSkGetTypeTextId, which reads the preference itself.
CodedString GmSkillGetDescription(u32 skillId, u32 rankLow, u32 rankHigh, bool concise) {
    const SkillData* skill = SkillOrLog(skillId);
    if (!skill)
        return TextFromId(CONST_TEXT_ID_UNKNOWN);
    // Each number needs its own buffer, because the TextFormat call below reads all three through
    // their pointers. They are per thread, and the next call on the same thread overwrites them.
    thread_local TGrowArray<wchar> s_numbers[3];
    GmSkFormatScaledValue(&s_numbers[0], skill->scale1[0], skill->scale1[1], rankLow, rankHigh);
    GmSkFormatScaledValue(&s_numbers[1], skill->scale2[0], skill->scale2[1], rankLow, rankHigh);
    GmSkFormatScaledValue(&s_numbers[2], (i32)skill->values17[0], (i32)skill->values17[1], rankLow, rankHigh);
    const CodedString line = ScalingLine(*skill);
    const CodedString description =
        TextFormat(concise ? skill->shortDescriptionText : skill->descriptionText, TEXT_PARAM_CODED1,
                   s_numbers[0].Ptr(), TEXT_PARAM_CODED2, s_numbers[1].Ptr(), TEXT_PARAM_CODED3, s_numbers[2].Ptr(),
                   TEXT_PARAM_END);
    const TextId type = GmSkGetTypeTextId(skillId, 0);
    // A separate text without a type slot is used here, so that no blank type line is left in
    // front of the description.
    if (type == CONST_TEXT_ID_EMPTY)
        return TextFormat(TEXT_UNTYPED, TEXT_PARAM_CODED1, description, TEXT_PARAM_CODED2, line, TEXT_PARAM_END);
    return TextFormat(TEXT_TYPED, TEXT_PARAM_CODED1, TextFromId(type), TEXT_PARAM_CODED2, description,
                      TEXT_PARAM_CODED3, line, TEXT_PARAM_END);
}

CodedString GmSkGetRangeDescription(u32 skillId) {
    const SkillData* skill = ConstSkillGet(skillId);
    // Skills scaled by a title have their own top rank. An unknown skill takes the usual one, and
    // GmSkillGetDescription then logs it and answers with the placeholder.
    const u32 top = skill && skill->title != CHAR_TITLE_NONE ? GM_SK_RANK_TOP_TITLE : GM_SK_RANK_TOP;
    return GmSkillGetDescription(skillId, 0, top, ConcisePreferred());
}

// Passing the same rank twice makes both ends of each number equal, so no ranges appear.
CodedString GmSkGetRankDescription(u32 skillId, u32 rank) {
    return GmSkillGetDescription(skillId, rank, rank, ConcisePreferred());
}
