// The PvP/PvE choice before a new character is made: two cards, the
// campaign's and the battle-only kind's, greyed out with a hint when the
// account may not make that kind; Next (or activating a card) reports the
// card, Back returns to the selection.
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "Ov/Ui/UiServices.h"

namespace {

// Shows one card for each kind of character and tells the parent which was picked. The chapter
// masks read at creation drive everything: a zero mask fades that card's picture, adds the card as
// disabled and makes hovering over it show a hint. Cards are known by their index, which is shared
// by CARD_INFO, m_masks and the card control. The card control's messages and both buttons arrive
// in OnFrameChildNotify, where activating a card and pressing Next end in the same report to the
// parent.
enum : u32 {
    CHILD_TITLE = 1,
    CHILD_CARDS = 2,
    CHILD_BACK = 3,
    CHILD_NEXT = 4,
    CHILD_PVE_HINT = 5,
    CHILD_PVP_HINT = 6,
};
// These values index CARD_INFO and m_masks and match the order in which the cards are added, so a
// change of order has to be made in all of them.
enum : u32 {
    CARD_PVE = 0,
    CARD_PVP = 1,
    CARDS = 2,
};

constexpr u32 TEXT_TITLE = 379;
constexpr u32 TEXT_BACK = 27, TEXT_NEXT = 28;
constexpr u32 TITLE_STYLES = 0x24000, HINT_STYLES = 0x24000;
constexpr u32 BACK_STYLES = 0x42000, NEXT_STYLES = 0x44000;
constexpr u32 CARDS_TEXT_STYLE = 9;
constexpr u32 SOUND_CLICK = 175328;
constexpr float HINT_FADE = 0.5f;
constexpr u32 PICTURE_TEXTURE_FLAGS = 64, PICTURE_MATERIAL_FLAGS = 256;
constexpr const wchar* FORM = u"CharCreate-PvpPvm";

struct Card {
    u32 picture;
    u32 text;
    u32 hintChild;
    u32 hintText;
    const wchar* hintName;
};
constexpr Card CARD_INFO[CARDS] = {
    {164471, 380, CHILD_PVE_HINT, 384, u"TxtPvmRestrict"},
    {164473, 382, CHILD_PVP_HINT, 85988, u"TxtPvpRestrict"},
};

// The card's picture, its colours faded when that kind may not be made.
HGrMaterial PvpPvmCardMaterial(u32 pictureFile, bool enabled) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(pictureFile, name);
    HGrTexture texture = GrTextureCreateFromFile(name, PICTURE_TEXTURE_FLAGS);
    if (!enabled)
        GrTextureAdjustColor(texture, 0, 1, 0, 0.3f, 0.8f);
    const u32 op = GR_TEXOP_LOAD;
    HGrMaterial material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, PICTURE_MATERIAL_FLAGS, 0);
    // Only the material leaves this function; the caller owns it and closes it, as OnFrameCreate
    // does after adding the card.
    HandleClose(texture);
    return material;
}

class UiPvpChoice : public UiCtlInstance {
public:
    void OnFrameDraw(const FrameMsgDraw* msg) override { UiArtAddBar(m_frameId, {msg->width, msg->height}, 0); }
    void OnFrameCreate(const FrameMsgCreate* msg) override;
    void OnFrameChildNotify(const FrameMsgNotify* msg) override;
    void OnFrameShow(bool shown) override {
        if (shown)
            FrameSendMessage(FrameGetChild(m_frameId, CHILD_CARDS), CARDSEL_MSG_RESTART_REVEAL, nullptr, nullptr);
    }

private:
    void Next();
    void Hint(u32 card, bool hot);

    // Zero means that kind may not be made. Filled once in OnFrameCreate, so a later change of the
    // account does not show in an open frame.
    u32 m_masks[CARDS] = {};
};

FrameId Button(FrameId frame, u32 styles, u32 child, u32 text, const wchar* name) {
    const FrameId button = FrameCreate(frame, styles, child, UiCtlBtnProc, nullptr, name);
    FrameSendMessage(button, CTL_BTN_MSG_SET_TEXT, TextFromId(text), nullptr);
    return button;
}

void UiPvpChoice::OnFrameCreate(const FrameMsgCreate*) {
    m_masks[CARD_PVE] = MissionCliGetPveChapterMask();
    m_masks[CARD_PVP] = MissionCliGetPvpChapterMask();
    Button(m_frameId, BACK_STYLES, CHILD_BACK, TEXT_BACK, u"Back");
    Button(m_frameId, NEXT_STYLES, CHILD_NEXT, TEXT_NEXT, u"Next");
    const FrameId title = FrameCreate(m_frameId, TITLE_STYLES, CHILD_TITLE, UiCtlTopBarTextProc, nullptr, u"Title");
    CtlTextSetCoded(title, TextFromId(TEXT_TITLE));
    FrameSetLayer(title, 1);

    const UiCardSelectParams params{0.6f, 0.6f, -0.2f, 0, 1.0f, 4};
    const FrameId cards =
        FrameCreate(m_frameId, FRAME_STYLE_FILL_PARENT, CHILD_CARDS, UiCardSelectProc, (void*)&params, nullptr);
    FrameSetLayer(cards, -1);
    FrameSetTextStyle(cards, CARDS_TEXT_STYLE);
    // The control numbers the cards as they are added, so the text message can address the card
    // just added as i.
    for (u32 i = 0; i < CARDS; ++i) {
        HGrMaterial material = PvpPvmCardMaterial(CARD_INFO[i].picture, m_masks[i] != 0);
        const UiCardSelectAdd add{m_masks[i] ? 1u : 0u, material, {0, 0, 1, 1}};
        FrameSendMessage(cards, CARDSEL_MSG_ADD, &add, nullptr);
        HandleClose(material);
        const UiCardSelectText text{i, 0, 0, TextFromId(CARD_INFO[i].text)};
        FrameSendMessage(cards, CARDSEL_MSG_SET_TEXT, &text, nullptr);
    }
    // PvE is preselected when both kinds are allowed, PvP only when PvE is not; with neither, no
    // selection is sent.
    if (m_masks[CARD_PVE])
        FrameSendMessage(cards, CARDSEL_MSG_SELECT, (const void*)(unsigned_ptr)CARD_PVE, nullptr);
    else if (m_masks[CARD_PVP])
        FrameSendMessage(cards, CARDSEL_MSG_SELECT, (const void*)(unsigned_ptr)CARD_PVP, nullptr);
    // Applied once the children exist. The hints come later, so Hint applies the form again.
    FrameApplyForm(m_frameId, FORM);
    FrameSetGamepadFocus(m_frameId);
}

void UiPvpChoice::Next() {
    // Stays -1 if the control writes no answer, and then reaches the parent as 0xFFFFFFFF.
    i32 selected = -1;
    FrameSendMessage(FrameGetChild(m_frameId, CHILD_CARDS), CARDSEL_MSG_GET_SELECTED, nullptr, &selected);
    FrameNotifyParent(m_frameId, PVP_CHOICE_NOTIFY_CHOSEN, (u32)selected, nullptr);
}

void UiPvpChoice::Hint(u32 card, bool hot) {
    const Card& info = CARD_INFO[card];
    FrameId hint = FrameGetChild(m_frameId, info.hintChild);
    // Leaving a card only fades its hint out; the frame is kept and used again at the next hover.
    // If it was never made, there is nothing to fade.
    if (!hot) {
        if (hint)
            FrameAnimateOpacity(hint, 1, 0, HINT_FADE, 0);
        return;
    }
    // Made at the first hover, so a hint that is never asked for costs no frame.
    if (!hint) {
        hint = FrameCreate(m_frameId, HINT_STYLES, info.hintChild, CtlTextProc, nullptr, info.hintName);
        FrameSubclass(hint, UiCtlTipProc, 0);
        CtlTextSetCoded(hint, TextFromId(info.hintText));
        FrameApplyForm(m_frameId, FORM);
    }
    FrameAnimateOpacity(hint, 0, 1, HINT_FADE, FRAME_FADE_FROM_SOURCE);
}

void UiPvpChoice::OnFrameChildNotify(const FrameMsgNotify* msg) {
    switch (msg->controlId) {
        case CHILD_CARDS: {
            const auto* note = (const UiCardSelectNote*)msg->notifyData;
            if (!note)
                return;
            // The index is checked before it reaches m_masks. Hovering over an allowed card
            // matches neither branch and does nothing.
            if (msg->code == CARDSEL_NOTIFY_HOT && note->index < CARDS && !m_masks[note->index])
                Hint(note->index, note->value != 0);
            else if (msg->code == CARDSEL_NOTIFY_CHOSEN && note->value)
                Next();
            return;
        }
        case CHILD_BACK:
            if (msg->code != FRAME_NOTIFY_EX)
                return;
            // Disabled before the parent is told, so the frame takes no second press while the
            // parent goes back.
            FrameEnable(m_frameId, false);
            FrameNotifyParent(m_frameId, PVP_CHOICE_NOTIFY_BACK, 0, nullptr);
            UiPlaySound(SOUND_CLICK, false);
            return;
        case CHILD_NEXT:
            if (msg->code != FRAME_NOTIFY_EX)
                return;
            Next();
            UiPlaySound(SOUND_CLICK, false);
            return;
    }
}

}  // namespace

int UiPvpChoiceProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<UiPvpChoice>(hdr, msg, out);
}
