// The selection screen dialogs' shared pieces: their column of children laid
// out from the top, one routine for placing and measuring.
#pragma once

#include "Engine/Text/Text.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Controls/UiControls.h"

// The edit box where the player types the character's name to show which
// one is meant (delete, paid rename).
constexpr u32 UI_CH_NAME_EDIT_STYLES = 0x2C300;
// The Delete button's text, on the selection screen and in its dialog.
constexpr TextId UI_CH_TEXT_DELETE = 448;

class UiChDlgStack {
public:
    // Placing: margins are the client area. Measuring: the widest child and
    // the summed heights go to Size().
    UiChDlgStack(FrameId dialog, bool measure, float width, float height);

    // The child left-aligned at the top at its measured size; width > 0 fixes its width.
    void Add(u32 childCode, float width = 0);
    // The child at the top across the whole width.
    void AddFill(u32 childCode);
    // A line whose mark (left, its own size) stands beside its text.
    void AddMarked(u32 markCode, u32 textCode);
    void Gap(float amount);
    // Two buttons, each at least minWidth wide, right-aligned along the
    // bottom, first outermost.
    void Buttons(u32 first, u32 second, float minWidth);

    float FontHeight() const { return m_fontHeight; }
    FramePoint Size() const { return m_size; }

private:
    FramePoint Measure(FrameId child, float width) const;

    FrameId m_dialog;
    bool m_measure;
    float m_fontHeight;
    FrameRect m_margins;
    FramePoint m_size{0, 0};
};

// What the free and the paid rename dialogs share: the old name, Cancel,
// the request behind the wait box and its result.

class UiChRenameDlg : public UiCtlInstance {
public:
    void OnFrameNet(const FrameMsgNet* msg) override;

protected:
    // Their buttons, the creator's and the texts' styles, the widths.
    static constexpr u32 CANCEL_STYLES = 0x442300;
    static constexpr u32 RENAME_STYLES = 0x444300;
    static constexpr u32 CHILD_STYLES = 0x300;
    static constexpr TextId TEXT_CANCEL = 444;
    static constexpr TextId TEXT_RENAME = 445;
    static constexpr float BUTTON_MIN_WIDTH = 100;
    static constexpr float MEASURE_WIDTH_MAX = 450;

    // The event that answers the request, the creator's child code, whether it is paid.
    UiChRenameDlg(u32 resultEvent, u32 nameChild, bool paid)
        : m_resultEvent(resultEvent), m_nameChild(nameChild), m_paid(paid) {}

    void CopyOldName(const FrameMsgCreate* msg);
    FrameId Child(u32 code) const { return FrameGetChild(m_frameId, code); }
    FrameId AddButton(u32 styles, u32 code, TextId text);
    FrameId AddText(FrameProc proc, u32 styles, u32 code, CodedString text);
    // The new name when the creator holds an acceptable one that differs
    // from the old name (case counts); else false.
    bool ReadNewName(wchar newName[NET_CHARACTER_NAME_CHARS]) const;
    // Cancel and the wait box's cancel; true when the notification was one of them.
    bool OnCommonNotify(const FrameMsgNotify& notify);
    // Disables the dialog behind the wait box and sends the rename.
    void Request();

    wchar m_oldCharacterName[NET_CHARACTER_NAME_CHARS] = {};

private:
    u32 m_resultEvent;
    u32 m_nameChild;
    bool m_paid;
};
