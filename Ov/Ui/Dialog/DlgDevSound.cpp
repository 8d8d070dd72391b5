// The developers' 3-D sound tuning window: sliders for the roll-off and the
// distances the sound device places 3-D sounds by, and a level for each sound
// category, each with its value beside it.
#include "Base/Rtl/RtlStr.h"
#include "Engine/Sound/Sound.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "DlgLocal.h"

namespace {

// Builds rows of label, slider and value text, and turns slider notifications into changes of
// file-level settings. Child codes tie it together: each row takes three consecutive codes, so a
// slider's code gives both its row and the value text after it. A tuning slider stores its value,
// refreshes the texts and passes all four settings to the sound device. A category slider only
// stores a level, which DlgDevSoundGetCategoryLevel hands out. DefineForm lays out the same codes
// that OnCreate uses.
constexpr u32 LABEL_STYLES = CTLTEXT_STYLE_CENTER_V | CTLTEXT_STYLE_MODEL;
constexpr const wchar* TITLE = u"DlgDevSound";
constexpr const wchar* FORM = u"GmView-DlgDevSound";
constexpr float INCHES_PER_FOOT = 12;

// The tuning outlives the window: it opens again where it was left.
i32 s_rollOff = 150;  // hundredths
i32 s_minDist = 30;   // percent of the default distance
i32 s_maxDist = 400;
i32 s_defDist = 40;   // feet
// Counts open windows. The assertions in OnCreate and on destroy allow one at a time, which the
// shared statics depend on.
u32 s_instance;

// The level runs from CATEGORY_MIN to CATEGORY_MAX and is set back to 0 each time the window is
// created.
struct Category {
    const wchar* name;
    i32 level;
};
Category s_categories[DLG_DEV_SOUND_CATEGORIES] = {
    {u"default", 0}, {u"fires", 0},   {u"watfall", 0}, {u"shrine", 0},  {u"skillb", 0},   {u"skills", 0},
    {u"skillw", 0},  {u"axehit", 0},  {u"hamhit", 0},  {u"swohit", 0},  {u"arrhit", 0},   {u"maghit", 0},
    {u"woosh", 0},   {u"plyvoc", 0},  {u"monvoc", 0},  {u"ambloop", 0}, {u"ambone", 0},   {u"feet", 0},
    {u"chamhit", 0}, {u"caxehit", 0}, {u"cmaghit", 0}, {u"carrhit", 0}, {u"speech", 0},
};

// Chooses how ShowValue prints a row's whole-number value.
enum class Shown { Hundredths, Percent, Feet, Level };

// One of the four 3-D rows: children 3 r, 3 r + 1, 3 r + 2.
struct TuningRow {
    const wchar* label;
    i32 min, max;
    // Points at one of the statics above, so OnSlider can store a value through the constant
    // table.
    i32* value;
    Shown shown;
};
// The order here fixes the child codes, as row r is found again from child / 3.
const TuningRow TUNING_ROWS[DLG_DEV_SOUND_TUNING_ROWS] = {
    {u"FallOff", 0, 300, &s_rollOff, Shown::Hundredths},
    {u"MinDist", 0, 100, &s_minDist, Shown::Percent},
    {u"MaxDist", 1, 1000, &s_maxDist, Shown::Percent},
    {u"DefDist", 1, 500, &s_defDist, Shown::Feet},
};
constexpr i32 CATEGORY_MIN = -4000, CATEGORY_MAX = 0;

// The form: rows of label, slider and value, the two distance texts under
// the 3-D rows; design units, y down from the top.
constexpr i32 FORM_WIDTH = 404;
constexpr i32 ROW_HEIGHT = 20, ROW_STEP = 22, MARGIN = 8;
constexpr i32 LABEL_X = MARGIN, LABEL_W = 90;
constexpr i32 SLIDER_X = LABEL_X + LABEL_W + 4, SLIDER_W = 220;
// The slider starts at 102 and the value at 328, which leaves 404 - 8 - 328 = 68 for the value.
constexpr i32 VALUE_X = SLIDER_X + SLIDER_W + 6, VALUE_W = FORM_WIDTH - MARGIN - VALUE_X;
constexpr i32 TEXTS_Y = MARGIN + DLG_DEV_SOUND_TUNING_ROWS * ROW_STEP;
// Four tuning rows put the texts at 8 + 4 * 22 = 96 and the categories at 96 + 44 + 8 = 148. With
// 23 categories the form is 662 high.
constexpr i32 CATEGORIES_Y = TEXTS_Y + 2 * ROW_STEP + MARGIN;
constexpr i32 FORM_HEIGHT = CATEGORIES_Y + DLG_DEV_SOUND_CATEGORIES * ROW_STEP + MARGIN;
constexpr u32 FORM_ANCHOR = 0x2 | 0x8;  // left and top
constexpr u32 FORM_CONTROLS = 3 * (DLG_DEV_SOUND_TUNING_ROWS + DLG_DEV_SOUND_CATEGORIES) + 2;
// Three controls for each of the 4 + 23 rows and the two distance texts make 83. DefineForm fills
// an array of exactly this size, so a new kind of row must be counted here too.
static_assert(FORM_CONTROLS == 83);

void SetText(FrameId frameId, u32 child, const wchar* text) {
    CtlTextSetCoded(FrameGetChild(frameId, child), DlgLiteral(text));
}

// A value of 150 prints as 1.50 in Hundredths, and 30 prints as 30% in Percent. Only the text
// changes; the stored number keeps its unit.
void ShowValue(FrameId frameId, u32 child, i32 value, Shown shown) {
    wchar text[32];
    switch (shown) {
        case Shown::Hundredths:
            StrPrintf(text, std::size(text), u"%.2f", (double)value / 100);
            break;
        case Shown::Percent:
            StrPrintf(text, std::size(text), u"%u%%", (unsigned)value);
            break;
        case Shown::Feet:
            StrPrintf(text, std::size(text), u"%u'", (unsigned)value);
            break;
        case Shown::Level:
            StrPrintf(text, std::size(text), u"%d", (int)value);
            break;
    }
    SetText(frameId, child, text);
}

void ShowDistances(FrameId frameId) {
    wchar text[48];
    // The limits are percentages of the default distance: 40 feet at 30 percent shows 12.00, and
    // at 400 percent the other text shows 160.00.
    StrPrintf(text, std::size(text), u"DefMinDist: %.2f'", (double)s_defDist * s_minDist / 100);
    SetText(frameId, DLG_DEV_SOUND_CHILD_MIN_TEXT, text);
    StrPrintf(text, std::size(text), u"DefMaxDist: %.2f'", (double)s_defDist * s_maxDist / 100);
    SetText(frameId, DLG_DEV_SOUND_CHILD_MAX_TEXT, text);
}

// Creates the row's three children at first, first + 1 and first + 2. The value text is left
// empty, so the caller follows up with ShowValue.
void AddRow(FrameId frameId, u32 first, const wchar* label, i32 min, i32 max, i32 value) {
    const FrameId text = FrameCreate(frameId, LABEL_STYLES, first, CtlTextProc, nullptr, nullptr);
    CtlTextSetCoded(text, DlgLiteral(label));
    const FrameId slider = FrameCreate(frameId, 0, first + 1, UiCtlSliderProc, nullptr, nullptr);
    const CtlSliderRange range = {min, max};
    CtlSendData<CTL_SLIDER_MSG_SET_RANGE>(slider, &range);
    CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(slider, (u32)value);
    FrameCreate(frameId, 0, first + 2, CtlTextProc, nullptr, nullptr);
}

void DefineForm(FrameId frameId) {
    FrameFormControl controls[FORM_CONTROLS];
    u32 count = 0;
    // Appends one row's controls under the same three codes AddRow gives its children.
    const auto row = [&](u32 first, i32 y) {
        controls[count++] = {first, LABEL_X, y, LABEL_W, ROW_HEIGHT, FORM_ANCHOR, LABEL_W, ROW_HEIGHT};
        controls[count++] = {first + 1, SLIDER_X, y, SLIDER_W, ROW_HEIGHT, FORM_ANCHOR, SLIDER_W, ROW_HEIGHT};
        controls[count++] = {first + 2, VALUE_X, y, VALUE_W, ROW_HEIGHT, FORM_ANCHOR, VALUE_W, ROW_HEIGHT};
    };
    for (u32 r = 0; r < DLG_DEV_SOUND_TUNING_ROWS; ++r)
        row(3 * r, MARGIN + (i32)r * ROW_STEP);
    const i32 textWidth = FORM_WIDTH - 2 * MARGIN;
    controls[count++] = {DLG_DEV_SOUND_CHILD_MIN_TEXT, MARGIN, TEXTS_Y, (u32)textWidth, ROW_HEIGHT, FORM_ANCHOR,
                         (u32)textWidth, ROW_HEIGHT};
    controls[count++] = {DLG_DEV_SOUND_CHILD_MAX_TEXT, MARGIN, TEXTS_Y + ROW_STEP, (u32)textWidth, ROW_HEIGHT,
                         FORM_ANCHOR, (u32)textWidth, ROW_HEIGHT};
    for (u32 k = 0; k < DLG_DEV_SOUND_CATEGORIES; ++k)
        row(DLG_DEV_SOUND_CHILD_CATEGORIES + 3 * k, CATEGORIES_Y + (i32)k * ROW_STEP);
    const u32 size[2] = {FORM_WIDTH, FORM_HEIGHT};
    FrameRegisterForm(frameId, FORM, size, count, controls);
}

void OnCreate(FrameId frameId) {
    ASSERTMSG(!s_instance++, "!s_instance++");
    FrameSetTitle(frameId, DlgLiteral(TITLE));
    for (u32 r = 0; r < DLG_DEV_SOUND_TUNING_ROWS; ++r) {
        const TuningRow& row = TUNING_ROWS[r];
        AddRow(frameId, 3 * r, row.label, row.min, row.max, *row.value);
        ShowValue(frameId, 3 * r + 2, *row.value, row.shown);
    }
    FrameCreate(frameId, 0, DLG_DEV_SOUND_CHILD_MIN_TEXT, CtlTextProc, nullptr, nullptr);
    FrameCreate(frameId, 0, DLG_DEV_SOUND_CHILD_MAX_TEXT, CtlTextProc, nullptr, nullptr);
    ShowDistances(frameId);
    for (u32 k = 0; k < DLG_DEV_SOUND_CATEGORIES; ++k) {
        const u32 first = DLG_DEV_SOUND_CHILD_CATEGORIES + 3 * k;
        // Unlike the tuning values, levels do not survive a reopening. After the window closes
        // they keep their last values until this line runs again.
        s_categories[k].level = 0;
        AddRow(frameId, first, s_categories[k].name, CATEGORY_MIN, CATEGORY_MAX, 0);
        ShowValue(frameId, first + 2, 0, Shown::Level);
    }
    DefineForm(frameId);
}

// The middle child of each row.
bool IsSlider(u32 child) {
    // Tuning sliders have the codes 1, 4, 7 and 10, which leave remainder 1. Category codes are
    // counted from their own first code, and the distance texts match neither test.
    if (child < DLG_DEV_SOUND_CHILD_MIN_TEXT)
        return child % 3 == 1;
    return child >= DLG_DEV_SOUND_CHILD_CATEGORIES && (child - DLG_DEV_SOUND_CHILD_CATEGORIES) % 3 == 1;
}

void OnSlider(FrameId frameId, u32 child, i32 value) {
    if (child >= DLG_DEV_SOUND_CHILD_CATEGORIES) {
        // A slider 7 past the first category code gives 7 / 3 = 2, the third category.
        const u32 k = (child - DLG_DEV_SOUND_CHILD_CATEGORIES) / 3;
        if (k >= DLG_DEV_SOUND_CATEGORIES)
            return;
        s_categories[k].level = value;
        ShowValue(frameId, child + 1, value, Shown::Level);
        return;
    }
    const u32 r = child / 3;
    if (r >= DLG_DEV_SOUND_TUNING_ROWS)
        return;
    *TUNING_ROWS[r].value = value;
    ShowValue(frameId, child + 1, value, TUNING_ROWS[r].shown);
    // Both texts depend on the default distance, so they are redrawn after a change to any tuning
    // row.
    ShowDistances(frameId);
    // The device takes fractions and inches. The initial settings would go out as 1.5, 0.3, 4 and
    // 480.
    SndSetRolloff((float)s_rollOff / 100, (float)s_minDist / 100, (float)s_maxDist / 100,
                     (float)s_defDist * INCHES_PER_FOOT);
}

}  // namespace

i32 DlgDevSoundGetCategoryLevel(u32 index) {
    // An index past the table reads as 0, the same as a category left at its highest level.
    return index < DLG_DEV_SOUND_CATEGORIES ? s_categories[index].level : 0;
}

int DlgDevSoundProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            *create.styles |= DLG_DEV_DIALOG_STYLES;
            *create.baseProc = &UiCtlDlgProc;
            *create.baseFlags = UI_DLG_TITLE | UI_DLG_CLOSE;
            return 1;
        }
        case FRAME_MSG_CREATE:
            OnCreate(hdr->frameId);
            break;
        // The window always asks for the form's own size, whatever room is offered.
        case FRAME_MSG_MEASURE: {
            const auto& measure = *(const FrameMsgMeasure*)msg;
            if (measure.out)
                *measure.out = {FORM_WIDTH, FORM_HEIGHT};
            return 1;
        }
        case FRAME_MSG_DESTROY:
            ASSERTMSG(!--s_instance, "!--s_instance");
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            // The cast back to signed keeps category levels such as -1000 negative.
            if (notify.code == CTL_SLIDER_NOTIFY_CHANGED && IsSlider(notify.controlId))
                OnSlider(hdr->frameId, notify.controlId, (i32)notify.notifyParam);
            return 1;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
