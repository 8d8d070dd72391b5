// The sound page of the options dialog: the master volume and the volume of
// each kind of sound, the mixing quality, the output options and the speaker
// mode, and a button that restores the engine's defaults. Every change goes
// to the sound engine and the preferences at once.
#include <cmath>

#include "Engine/Controls/CtlImg.h"
#include "Engine/Sound/Sound.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Controls/UiTip.h"
#include "DlgLocal.h"

namespace {

constexpr u32 FOCUS_BOX_STYLES = 0x10300;
constexpr u32 DEFAULTS_BUTTON_STYLES = 0x440300;
// Sliders and volume preferences count from 0 to 100, while the sound engine takes fractions.
// VOLUME_SCALE converts between them: slider 50 is volume 0.5.
constexpr i32 VOLUME_MAX = 100;
constexpr float VOLUME_SCALE = 100;

enum : u32 {
    TEXT_SOUND_HEADER = 1410,
    TEXT_MASTER = 78870,
    TEXT_OUTPUT = 1414,
    TEXT_QUALITY_HEADER = 50541,
    TEXT_QUALITY = 50542,
    TEXT_FOCUS = 50543,
    TEXT_SOFTWARE_3D = 79620,
    TEXT_OPTIMIZE_STEREO = 83476,
    TEXT_SPEAKERS = 83470,
    TEXT_DEFAULTS = 22,
};

// The speaker-mode texts: SND_SPEAKER_MONO to SND_SPEAKER_SURROUND, any other.
constexpr TextId SPEAKER_TEXTS[] = {83472, 83473, 83474, 83475};
constexpr TextId SPEAKER_TEXT_OTHER = 83471;

// The volume rows: label, slider, the engine's sound type and the preference.
struct Volume {
    // The slider's child number is label + 1. Creating, laying out, loading and handling the
    // sliders all rely on that, so the two numbers must stay next to each other.
    u32 label;
    TextId text;
    u32 type;
    PrefId pref;
};
// The size is tied to the number of sound types. With too few rows this still compiles and leaves
// zeroed rows at the end, which would build stray controls; too many rows don't compile.
constexpr Volume VOLUMES[SND_NUM_TYPES] = {
    {DLG_OPT_SOUND_CHILD_MUSIC_TEXT, 1413, SND_TYPE_MUSIC, PREF_VALUE_VOL_MUSIC},
    {DLG_OPT_SOUND_CHILD_BACKGROUND_TEXT, 1411, SND_TYPE_BACKGROUND, PREF_VALUE_VOL_BACKGROUND},
    {DLG_OPT_SOUND_CHILD_EFFECT_TEXT, 1412, SND_TYPE_EFFECT, PREF_VALUE_VOL_EFFECT},
    {DLG_OPT_SOUND_CHILD_DIALOG_TEXT, 38705, SND_TYPE_DIALOG, PREF_VALUE_VOL_DIALOG},
    {DLG_OPT_SOUND_CHILD_UI_TEXT, 38706, SND_TYPE_UI, PREF_VALUE_VOL_UI},
};

// The plug-in's icon: its picture and tooltip by status 1 to 3.
constexpr u32 PLUGIN_ICON_SIZE = 64;
// A picture of 128 by 128 cut into cells of 64 by 64 gives two rows of two, the four in
// PLUGIN_ICONS. The three sizes must change together.
constexpr u32 PLUGIN_ART_SIZE = 128;
constexpr u32 PLUGIN_ICONS = 4;
constexpr u32 PLUGIN_ICON_STYLES = 0x280;
constexpr u32 PLUGIN_MOUSE_FLAGS = 16;
struct PluginLook {
    u32 image;
    TextId tip;
};
// Indexed by status - 1, so status 1 shows image 1, status 2 image 3 and status 3 image 0.
constexpr PluginLook PLUGIN_LOOKS[] = {{1, 481}, {3, 482}, {0, 483}};

i32 VolumeToSlider(float volume) {
    // Rounds down to a whole step: 0.5 becomes 50 and 0.129 becomes 12.
    return (i32)std::floor(volume * VOLUME_SCALE);
}

bool SoftwareAllowed() {
    // The other sound library mixes in hardware only.
    return !ParamGetFlag(PARAM_FLAG_FMOD);
}

// Reads the plug-in's state once, when the frame is created, so a later change of state doesn't
// alter the icon. With no icon the frame measures 0 by 0.
class CTunecraftStatus : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        const u32 status = SndGetMusicPluginState();
        // Keeps status - 1 inside PLUGIN_LOOKS. Status 0, or one above 3, leaves the frame without
        // a child, which OnFrameMeasure allows for.
        if (status < 1 || status > std::size(PLUGIN_LOOKS))
            return;
        const PluginLook& look = PLUGIN_LOOKS[status - 1];
        const u32 cell[2] = {PLUGIN_ICON_SIZE, PLUGIN_ICON_SIZE};
        const u32 art[2] = {PLUGIN_ART_SIZE, PLUGIN_ART_SIZE};
        const HFrameImageList list = FrameImageListCreateFromArt(
            GR_FORMAT_ARGB8888, GR_TEXOP_BLEND, 0, cell, art, UiCtlArtName(UI_ART_TUNECRAFT_STATUS).name, PLUGIN_ICONS);
        const CtlImageListImage image = {list, look.image};
        const FrameId icon = FrameCreate(m_frameId, PLUGIN_ICON_STYLES, 0, CtlImageListProc, (void*)&image, nullptr);
        // The list's handle is closed only after the icon has been created with it.
        HandleClose(list);
        FrameSetMouseFlags(icon, PLUGIN_MOUSE_FLAGS, 0);
        const CodedString tip = TextFromId(look.tip);
        // The size is in bytes and takes in the closing zero: a tip of 10 characters is passed as
        // 22 bytes.
        FrameSetTip(icon, 0, UiTipTextProc, (void*)tip, (StrLen(tip) + 1) * sizeof(wchar));
    }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        if (!msg->out)
            return;
        const FrameId icon = FrameGetChild(m_frameId, 0);
        *msg->out = icon ? FrameMeasureUnbounded(icon) : FramePoint{0, 0};
    }
};

// Load carries values from the engine and preferences to the controls, and OnChildNotify carries
// the player's changes back. Load itself changes no setting, so it can be run again at any time
// once the controls exist.
class CDlgOptSound : public CtlInstance {
public:
    void OnCreate(const FrameMsgCreate*) {
        DlgOptHeader(frameId, DLG_OPT_SOUND_CHILD_HEADER, TEXT_SOUND_HEADER);
        DlgOptText(frameId, DLG_OPT_SOUND_CHILD_MASTER_TEXT, TEXT_MASTER);
        // The sliders start at 0 and the boxes unchecked; Load, at the end of this method, gives
        // them their real values.
        DlgOptSlider(frameId, DLG_OPT_SOUND_CHILD_MASTER, 0, VOLUME_MAX, 0);
        for (const Volume& volume : VOLUMES) {
            DlgOptText(frameId, volume.label, volume.text);
            DlgOptSlider(frameId, volume.label + 1, 0, VOLUME_MAX, 0);
        }
        DlgOptCheck(frameId, DLG_OPT_SOUND_CHILD_FOCUS, TEXT_FOCUS, false, FOCUS_BOX_STYLES);
        DlgOptText(frameId, DLG_OPT_SOUND_CHILD_OUTPUT_TEXT, TEXT_OUTPUT);
        DlgOptText(frameId, DLG_OPT_SOUND_CHILD_QUALITY_HEADER, TEXT_QUALITY_HEADER);
        DlgOptText(frameId, DLG_OPT_SOUND_CHILD_QUALITY_TEXT, TEXT_QUALITY);
        DlgOptSlider(frameId, DLG_OPT_SOUND_CHILD_QUALITY, 0, SND_QUALITY_MAX, 0);
        DlgOptCheck(frameId, DLG_OPT_SOUND_CHILD_SOFTWARE_3D, TEXT_SOFTWARE_3D, false);
        DlgOptCheck(frameId, DLG_OPT_SOUND_CHILD_OPTIMIZE_STEREO, TEXT_OPTIMIZE_STEREO, false);
        const u32 mode = SndGetSpeakerMode();
        // The range test guards the table index, and a mode outside it gets the general text. The
        // text is made once here and Load doesn't renew it.
        const TextId speakers = mode >= SND_SPEAKER_MONO && mode <= SND_SPEAKER_SURROUND
                                    ? SPEAKER_TEXTS[mode - SND_SPEAKER_MONO]
                                    : SPEAKER_TEXT_OTHER;
        DlgText(frameId, DLG_OPT_SOUND_CHILD_SPEAKERS, FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT,
                TextFormat(TEXT_SPEAKERS, TEXT_PARAM_CODED1, TextFromId(speakers), TEXT_PARAM_END));
        const FrameId defaults =
            FrameCreate(frameId, DEFAULTS_BUTTON_STYLES, DLG_OPT_SOUND_CHILD_DEFAULTS, UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(defaults, TextFromId(TEXT_DEFAULTS));
        FrameCreate(frameId, FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT, DLG_OPT_SOUND_CHILD_PLUGIN,
                    DlgOptSoundPluginProc, nullptr, u"TunecraftStatus");
        // Must come after the last control is created, as it looks up sliders and boxes by number.
        Load();
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        const float gap = FrameGetFontHeight(frameId) / 2;
        // Opens the first of two columns. Next moves on to the second and End closes it, so the
        // lines added between these calls decide which column they land in.
        DlgOptColumns columns(layout);
        DlgOptAddLine(layout, DLG_OPT_SOUND_CHILD_HEADER);
        DlgOptAddLine(layout, DLG_OPT_SOUND_CHILD_MASTER_TEXT);
        DlgOptAddLine(layout, DLG_OPT_SOUND_CHILD_MASTER);
        DlgOptAddGap(layout, gap);
        for (const Volume& volume : VOLUMES) {
            DlgOptAddLine(layout, volume.label);
            DlgOptAddLine(layout, volume.label + 1);
            DlgOptAddGap(layout, gap);
        }
        DlgOptAddLine(layout, DLG_OPT_SOUND_CHILD_FOCUS);
        DlgOptAddGap(layout, gap);
        for (const u32 code : {DLG_OPT_SOUND_CHILD_OUTPUT_TEXT, DLG_OPT_SOUND_CHILD_QUALITY_HEADER,
                               DLG_OPT_SOUND_CHILD_QUALITY_TEXT, DLG_OPT_SOUND_CHILD_QUALITY})
            DlgOptAddLine(layout, code);
        columns.Next();
        DlgOptAddGap(layout, gap);
        DlgOptAddLine(layout, DLG_OPT_SOUND_CHILD_SOFTWARE_3D);
        DlgOptAddGap(layout, gap);
        DlgOptAddLine(layout, DLG_OPT_SOUND_CHILD_OPTIMIZE_STEREO);
        DlgOptAddGap(layout, gap);
        DlgOptAddLine(layout, DLG_OPT_SOUND_CHILD_SPEAKERS);
        DlgOptAddGap(layout, gap);
        // The button and the plug-in's icon share one row, at opposite ends. The row has to be
        // closed before the columns are.
        layout.BeginRow(L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddFrame(DLG_OPT_SOUND_CHILD_DEFAULTS, L::PLACE_NEAR, L::PLACE_CENTER, 1);
        layout.AddFrame(DLG_OPT_SOUND_CHILD_PLUGIN, L::PLACE_FAR, L::PLACE_CENTER, 1);
        layout.End();
        columns.End();
    }

    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY)
            OnChildNotify(*(const FrameMsgNotify*)msg);
        else if (hdr->msgId == FRAME_MSG_TIMER)
            m_relayout.OnTimer(frameId, ((const FrameMsgTimer*)msg)->code);
    }

    void Load() const {
        // The master volume comes from the preference, while the other volumes are asked from the
        // engine. Code that changes the master volume must therefore store the preference before
        // it calls Load.
        SetSlider(DLG_OPT_SOUND_CHILD_MASTER, (i32)PrefGetValue(PREF_VALUE_VOL_MASTER));
        for (const Volume& volume : VOLUMES)
            SetSlider(volume.label + 1, VolumeToSlider(SndGetTypeVolume(volume.type)));
        // The box means the opposite of the engine's setting: with global focus on, sound plays on
        // in the background and the box is unchecked.
        SetCheck(DLG_OPT_SOUND_CHILD_FOCUS, !SndGetGlobalFocus());
        SetSlider(DLG_OPT_SOUND_CHILD_QUALITY, (i32)SndGetQuality());
        SetCheck(DLG_OPT_SOUND_CHILD_SOFTWARE_3D, SndGetOpenAl());
        // The box still shows the engine's state when software mixing isn't allowed, but the
        // player can't change it.
        FrameEnable(Child(DLG_OPT_SOUND_CHILD_SOFTWARE_3D), SoftwareAllowed());
        SetCheck(DLG_OPT_SOUND_CHILD_OPTIMIZE_STEREO, (SndGetOutputOption() != 0));
        FrameEnable(Child(DLG_OPT_SOUND_CHILD_OPTIMIZE_STEREO), true);
    }

private:
    FrameId Child(u32 code) const { return FrameGetChild(frameId, code); }
    void SetSlider(u32 code, i32 value) const {
        // Quality has its own upper limit; every other slider on the page runs to 100.
        const CtlSliderRange range = {0, code == DLG_OPT_SOUND_CHILD_QUALITY ? (i32)SND_QUALITY_MAX : VOLUME_MAX};
        DlgOptSetSlider(Child(code), range, value);
    }
    void SetCheck(u32 code, bool checked) const {
        CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(Child(code), checked ? 1 : 0);
    }

    void OnChildNotify(const FrameMsgNotify& notify) {
        const u32 code = notify.controlId;
        const bool checked = notify.code == CTL_BTN_NOTIFY_CHECKED;
        const bool box = checked || notify.code == CTL_BTN_NOTIFY_UNCHECKED;
        // Tested before the settings, because a text that has arrived calls only for a new layout,
        // which the timer branch of OnMessage carries out.
        if (DlgOptTextArrived(notify)) {
            m_relayout.Request(frameId);
            return;
        }
        // Boxes and sliders share their notification codes.
        if (box && code == DLG_OPT_SOUND_CHILD_FOCUS) {
            // The box asks to mute without the focus.
            SndSetGlobalFocus(!checked);
            PrefSetFlag(PREF_FLAG_SOUND_GLOBAL_FOCUS, checked ? 0 : 1);
        } else if (box && code == DLG_OPT_SOUND_CHILD_SOFTWARE_3D) {
            SndSetOpenAl(checked);
            PrefSetFlag(PREF_FLAG_SOUND_SOFTWARE_3D, checked ? 1 : 0);
        } else if (box && code == DLG_OPT_SOUND_CHILD_OPTIMIZE_STEREO) {
            SndSetOutputOption(checked ? 1 : 0);
            PrefSetFlag(PREF_FLAG_SOUND_OPTIMIZE_STEREO, checked ? 1 : 0);
        } else if (notify.code == CTL_BTN_NOTIFY_ACTIVATED && code == DLG_OPT_SOUND_CHILD_DEFAULTS) {
            RestoreDefaults();
        } else if (notify.code == CTL_SLIDER_NOTIFY_CHANGED) {
            // The three boxes have been caught by their own branches above, so a shared code can't
            // bring one of them here. The notification carries the slider's new position.
            OnSlider(code, (i32)notify.notifyParam);
        }
    }

    void OnSlider(u32 code, i32 value) const {
        if (code == DLG_OPT_SOUND_CHILD_MASTER) {
            // The engine gets the fraction and the preference the whole number: position 75 sends
            // 0.75 and stores 75.
            SndSetMasterVolume((float)value / VOLUME_SCALE);
            PrefSetValue(PREF_VALUE_VOL_MASTER, (u32)value);
        } else if (code == DLG_OPT_SOUND_CHILD_QUALITY) {
            SndSetQuality((u32)value);
            PrefSetValue(PREF_VALUE_SOUND_QUALITY, (u32)value);
        } else {
            for (const Volume& volume : VOLUMES) {
                // A notification from a slider that isn't in the table matches no row and changes
                // nothing.
                if (code != volume.label + 1)
                    continue;
                SndSetTypeVolume(volume.type, (float)value / VOLUME_SCALE);
                PrefSetValue(volume.pref, (u32)value);
            }
        }
    }

    // The engine is reset first and most preferences are then copied from it, so that they record
    // what it really uses. Three steps depend on order: the reset, the switch to software mixing,
    // and the reading back.
    void RestoreDefaults() const {
        SndResetSettings();
        if (SoftwareAllowed())
            SndSetOpenAl(true);
        PrefSetFlag(PREF_FLAG_SOUND_OPTIMIZE_STEREO, (SndGetOutputOption() != 0) ? 1 : 0);
        PrefSetFlag(PREF_FLAG_SOUND_HARDWARE_3D, SndGetHardware3d() ? 1 : 0);
        // Hardware mixing and EAX have no control on this page, but the reset may change them, so
        // their preferences are brought up to date too.
        PrefSetFlag(PREF_FLAG_SOUND_EAX, SndGetEaxEnabled() ? 1 : 0);
        PrefSetFlag(PREF_FLAG_SOUND_SOFTWARE_3D, SndGetOpenAl() ? 1 : 0);
        PrefSetFlag(PREF_FLAG_SOUND_GLOBAL_FOCUS, SndGetGlobalFocus() ? 1 : 0);
        // Written as full volume instead of being read from the engine. It has to be stored before
        // Load, which takes the master slider's position from this preference.
        PrefSetValue(PREF_VALUE_VOL_MASTER, (u32)VOLUME_MAX);
        for (const Volume& volume : VOLUMES)
            PrefSetValue(volume.pref, (u32)VolumeToSlider(SndGetTypeVolume(volume.type)));
        PrefSetValue(PREF_VALUE_SOUND_QUALITY, SndGetQuality());
        Load();
    }

    DlgRelayout m_relayout;
};


}  // namespace

int DlgOptSoundPluginProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CTunecraftStatus>(hdr, msg, out);
}

int DlgOptSoundProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Every layout loads the controls again: the engine may have changed.
    if (hdr->msgId == FRAME_MSG_PLACE)
        CtlInstanceGet<CDlgOptSound>(hdr)->Load();
    // On a placing message the class gets its turn after Load, so the controls already show
    // current values when they are laid out.
    return CtlInstanceProc<CDlgOptSound>(hdr, msg, out);
}
