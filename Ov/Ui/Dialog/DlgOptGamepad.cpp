// The gamepad page of the options dialog: gamepad input on or off, the
// gamepad cursor's speed (three presets of the UI tuning or a free value on
// a slider) and the dynamic mode of advanced targeting. Every change goes to
// the preferences and the frame system at once.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlList.h"
#include "Ov/Download/Download.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/UiTuning.h"
#include "DlgLocal.h"

namespace {

// Builds the page's controls from the preferences and turns their notifications back into
// settings. The slider works in the stored integer form of the speed: ShowValue derives the
// printed number and the matching preset entry from it, and Commit stores it, passes the speed to
// the frame system and calls ShowValue. A slider change only refreshes the display; release
// commits it. Measuring and placing both go through Lay, so the reported height comes from the
// same rows that are placed.
constexpr TextId TEXT_GAMEPAD_HEADER = 79606;
constexpr TextId TEXT_INPUT = 79571;
constexpr TextId TEXT_INPUT_OFF = 79555, TEXT_INPUT_ON = 79556;
constexpr TextId TEXT_SPEED = 79616;
constexpr TextId TEXT_SPEED_PRESETS[DLG_GAMEPAD_SPEED_PRESETS] = {79615, 79613, 79614};
constexpr TextId TEXT_SPEED_FREE = 79554;
constexpr TextId TEXT_DYNAMIC_MODE = 79612;

constexpr u32 CHECKBOX_STYLES = CTL_BTN_STYLE_CHECKBOX;
constexpr float SPACE = 6;
constexpr float LABEL_WIDTH = 180;
constexpr float SPEED_WIDTH = 60;

u32 Pref(float speed) {
    return UiCursorSpeedToPref(speed);
}

// The slider's range: from the slow preset to the fast one, in order even
// when the tuning lists them the other way round.
CtlSliderRange SpeedRange() {
    // Only the first and last presets set the ends, so the middle one has to lie between them for
    // the slider to reach it.
    const UiTuning& tuning = *UiGetTuning();
    const i32 slow = (i32)Pref(tuning.cursorSpeeds[0]), fast = (i32)Pref(tuning.cursorSpeeds[2]);
    return {std::min(slow, fast), std::max(slow, fast)};
}

class CDlgOptGamepad : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        const FrameId header = DlgText(m_frameId, DLG_GAMEPAD_CHILD_HEADER, 0, TextFromId(TEXT_GAMEPAD_HEADER),
                                       DLG_LABEL_COLOR, u"TxtHeader");
        FrameSetTextStyle(header, DLG_HEADER_TEXT_STYLE);
        DlgText(m_frameId, DLG_GAMEPAD_CHILD_INPUT_LABEL, 0, TextFromId(TEXT_INPUT), DLG_LABEL_COLOR);
        const FrameId input = DropList(DLG_GAMEPAD_CHILD_INPUT, {TEXT_INPUT_OFF, TEXT_INPUT_ON});
        // Entry 0 is off and entry 1 is on; OnFrameChildNotify depends on that order when it
        // compares the index with 1.
        CtlSendValue<CTL_DROPLIST_MSG_SELECT>(input, PrefGetFlag(PREF_FLAG_ENABLE_GAMEPAD) ? 1 : 0);
        DlgText(m_frameId, DLG_GAMEPAD_CHILD_SPEED_LABEL, 0, TextFromId(TEXT_SPEED), DLG_LABEL_COLOR);
        // The free entry follows the presets, so a preset's list index is also its index in
        // cursorSpeeds. Nothing is selected yet; ShowValue does that once the speed is known.
        DropList(DLG_GAMEPAD_CHILD_PRESET,
                 {TEXT_SPEED_PRESETS[0], TEXT_SPEED_PRESETS[1], TEXT_SPEED_PRESETS[2], TEXT_SPEED_FREE});

        const FrameId slider = FrameCreate(m_frameId, 0, DLG_GAMEPAD_CHILD_SLIDER, UiCtlSliderProc, nullptr, nullptr);
        const CtlSliderRange range = SpeedRange();
        CtlSendData<CTL_SLIDER_MSG_SET_RANGE>(slider, &range);
        u32 value = PrefGetValue(PREF_VALUE_GAMEPAD_CURSOR_SPEED);
        // Zero counts as no stored speed. The default is written back before the clamp below, so
        // the preference gets the unclamped value.
        if (!value) {
            value = Pref(UiGetDefaultCursorSpeed());
            PrefSetValue(PREF_VALUE_GAMEPAD_CURSOR_SPEED, value);
        }
        // A stored speed outside the presets is shown at the nearer end; the
        // preference keeps it until the player moves the slider.
        value = (u32)std::clamp<i64>(value, range.min, range.max);
        // Has to exist before ShowValue, which looks it up by code to write the number.
        FrameCreate(m_frameId, 0, DLG_GAMEPAD_CHILD_SPEED, CtlTextProc, nullptr, nullptr);
        CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(slider, value);
        // Not Commit: opening the page shows the clamped speed without storing it or passing it to
        // the frame system.
        ShowValue(value);

        const FrameId box =
            FrameCreate(m_frameId, CHECKBOX_STYLES, DLG_GAMEPAD_CHILD_DYNAMIC_MODE, UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(box, TextFromId(TEXT_DYNAMIC_MODE));
        CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(box, PrefGetFlag(PREF_FLAG_GAMEPAD_ADVANCED_TARGETING_DYNAMIC_MODE) ? 1 : 0);
    }

    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        switch (msg->controlId) {
            case DLG_GAMEPAD_CHILD_INPUT:
                if (msg->code == CTL_DROPLIST_NOTIFY_CHANGED) {
                    const bool on = msg->notifyParam == 1;
                    FrameSetGamepadEnabled(on);
                    PrefSetFlag(PREF_FLAG_ENABLE_GAMEPAD, on ? 1 : 0);
                }
                break;
            case DLG_GAMEPAD_CHILD_PRESET:
                // The free entry fails the range test, so choosing it leaves the slider and the
                // stored speed alone.
                if (msg->code == CTL_DROPLIST_NOTIFY_CHANGED && msg->notifyParam < DLG_GAMEPAD_SPEED_PRESETS) {
                    const u32 value = Pref(UiGetTuning()->cursorSpeeds[msg->notifyParam]);
                    // Commit does not move the slider, so a preset has to do it here.
                    CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(Child(DLG_GAMEPAD_CHILD_SLIDER), value);
                    Commit(value);
                }
                break;
            case DLG_GAMEPAD_CHILD_SLIDER:
                if (msg->code == CTL_SLIDER_NOTIFY_CHANGED)
                    ShowValue(msg->notifyParam);
                else if (msg->code == CTL_SLIDER_NOTIFY_RELEASED)
                    Commit(msg->notifyParam);
                break;
            case DLG_GAMEPAD_CHILD_DYNAMIC_MODE:
                if (msg->code == CTL_BTN_NOTIFY_CHECKED || msg->code == CTL_BTN_NOTIFY_UNCHECKED)
                    PrefSetFlag(PREF_FLAG_GAMEPAD_ADVANCED_TARGETING_DYNAMIC_MODE,
                                msg->code == CTL_BTN_NOTIFY_CHECKED ? 1 : 0);
                break;
            default:
                break;
        }
    }

    void OnFramePlace(const FrameMsgPlace* msg) override { Lay(msg->clientWidth, msg->clientHeight, true); }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        // The height passed is 0 because Lay uses it only for positions, which are not needed when
        // measuring.
        if (msg->out)
            *msg->out = {msg->maxWidth, Lay(msg->maxWidth, 0, false)};
    }

private:
    FrameId Child(u32 code) const { return FrameGetChild(m_frameId, code); }

    FrameId DropList(u32 code, std::initializer_list<TextId> entries) {
        const FrameId list = FrameCreate(m_frameId, 0, code, UiCtlDropListProc, nullptr, nullptr);
        u32 param = 0;
        for (const TextId text : entries) {
            // Params count up from 0 in the order given, so they equal the list positions.
            const CtlDropListItem item = {TextFromId(text), param++};
            CtlSendData<CTL_DROPLIST_MSG_ADD>(list, &item);
        }
        return list;
    }

    // The speed beside the slider, and the preset entry it matches.
    void ShowValue(u32 value) {
        const float speed = UiCursorSpeedFromPref(value);
        wchar text[32];
        StrPrintf(text, std::size(text), u"%2.2f", (double)speed);
        CtlTextSetCoded(Child(DLG_GAMEPAD_CHILD_SPEED), DlgLiteral(text));
        // This keeps the two controls in step: a slider value that equals no preset switches the
        // list to the free entry.
        CtlSendValue<CTL_DROPLIST_MSG_SELECT>(Child(DLG_GAMEPAD_CHILD_PRESET), DlgGamepadPresetOf(value));
    }

    void Commit(u32 value) {
        PrefSetValue(PREF_VALUE_GAMEPAD_CURSOR_SPEED, value);
        ShowValue(value);
        const float speed = UiCursorSpeedFromPref(value);
        const float time = UiGetTuning()->cursorAccelerationTime;
        // The second argument is the rate that reaches full speed in the tuned time: a speed of
        // 600 and a time of 0.5 give 1200. A time of zero or less passes 0 and avoids the
        // division.
        FrameSetGamepadCursorSpeed(speed, time > 0 ? speed / time : 0);
    }

    // Rows from the top; the height they take. Places them when place is set.
    float Lay(float w, float h, bool place) {
        const bool mobile = AccountFeatureIsEnabled(CLIENT_FEATURE_MOBILE_HUD);
        const float columnW = mobile ? w * DLG_MOBILE_LEFT_SHARE : w;
        // A page narrower than the label gets fields of width 0, never a negative one. At 500
        // without the mobile layout the field is 320 wide, and the slider takes 260 of it after
        // the speed text.
        const float fieldW = std::max(0.0f, columnW - LABEL_WIDTH);
        float used = 0;
        // A row is as tall as its tallest cell, and all its cells get that height. Positions count
        // up from the bottom: on a page 400 high with 50 used, a row of 20 is placed at 330.
        const auto row = [&](std::initializer_list<std::pair<u32, std::pair<float, float>>> cells) {
            float rowH = 0;
            for (const auto& [code, span] : cells)
                rowH = std::max(rowH, FrameMeasure(Child(code), {span.second, 0}).y);
            if (place)
                for (const auto& [code, span] : cells)
                    FramePlace(Child(code), {span.first, h - used - rowH}, {span.second, rowH});
            used += rowH;
        };
        row({{DLG_GAMEPAD_CHILD_HEADER, {0.0f, w}}});
        used += SPACE;
        // Kept so that the mobile layout can start the check box level with the first row under
        // the header.
        const float boxTop = used;
        row({{DLG_GAMEPAD_CHILD_INPUT_LABEL, {0.0f, LABEL_WIDTH}}, {DLG_GAMEPAD_CHILD_INPUT, {LABEL_WIDTH, fieldW}}});
        row({{DLG_GAMEPAD_CHILD_SPEED_LABEL, {0.0f, LABEL_WIDTH}}, {DLG_GAMEPAD_CHILD_PRESET, {LABEL_WIDTH, fieldW}}});
        row({{DLG_GAMEPAD_CHILD_SPEED, {LABEL_WIDTH, SPEED_WIDTH}},
             {DLG_GAMEPAD_CHILD_SLIDER, {LABEL_WIDTH + SPEED_WIDTH, std::max(0.0f, fieldW - SPEED_WIDTH)}}});
        const FrameId box = Child(DLG_GAMEPAD_CHILD_DYNAMIC_MODE);
        // In the mobile layout the box stands beside the rows at the right edge, so it adds to the
        // height only when it reaches lower than they do: rows ending at 150 and a box from 40 to
        // 70 give 150.
        if (mobile) {
            const float boxW = w * DLG_MOBILE_RIGHT_SHARE;
            const float boxH = FrameMeasure(box, {boxW, 0}).y;
            if (place)
                FramePlace(box, {w - DLG_MOBILE_MARGIN - boxW, h - boxTop - boxH}, {boxW, boxH});
            return std::max(used, boxTop + boxH);
        }
        used += SPACE;
        row({{DLG_GAMEPAD_CHILD_DYNAMIC_MODE, {0.0f, w}}});
        return used;
    }
};

}  // namespace

// The comparison is exact, so a preset is recognised only if its speed comes back unchanged from
// the stored form. If two presets are equal the lower index wins.
u32 DlgGamepadPresetOf(u32 value) {
    const float speed = UiCursorSpeedFromPref(value);
    for (u32 preset = 0; preset < DLG_GAMEPAD_SPEED_PRESETS; ++preset)
        if (UiGetTuning()->cursorSpeeds[preset] == speed)
            return preset;
    return DLG_GAMEPAD_SPEED_FREE;
}

int DlgOptGamepadProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CDlgOptGamepad>(hdr, msg, out);
}
