// The chapter page: a card for each of the three campaigns a character can
// start in, greyed where the account has not opened it; a click on a grey
// card shows that campaign's advertisement.
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Ui/CharModel/UiCardSelect.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Private/CrLocal.h"

namespace {

constexpr u32 CHAPTER_CARDS = 3;
// Indexed by card, from 0, while the campaign numbers in the masks and the context start at 1:
// card 2 is campaign 3.
constexpr u32 CHAPTER_ART[CHAPTER_CARDS] = {164429, 164431, 205456};
constexpr float GREY_SATURATION = 0.3f, GREY_VALUE = 0.8f;
constexpr u32 PICTURE_TEXTURE_FLAGS = 64, PICTURE_MATERIAL_FLAGS = 256;
constexpr const wchar* PAGE_FORM = u"CharCreate-Chapter";

// The advertisement of a campaign the account has not opened.
enum : u32 {
    AD_CHILD_COMING_SOON = 0,
    AD_CHILD_IMAGE = 1,
    AD_CHILD_OK = 2,
    AD_CHILD_URL = 3,
};
constexpr u32 AD_ART[CHAPTER_CARDS] = {205458, 164433, 205460};
constexpr u32 AD_ART_W = 1024, AD_ART_H = 512;
// 799 of the 1024 texels across; the product with AD_ART_W comes to exactly 799.
constexpr float AD_ART_USED = 0.78027344f;
constexpr TextId TEXT_OK = 23, TEXT_COMING_SOON = 181;
constexpr u32 OK_STYLES = 0x46000, COMING_SOON_STYLES = 0x4000;
constexpr u32 AD_TEXT_STYLE = 8, AD_URL_INDEX = 11;
constexpr u32 WHITE = 0xFFFFFFFF;
constexpr const wchar* AD_FORM = u"CharCreate-AdKethra";

// The advertisement's picture, cut to the part of the art it uses.
int AdImageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->frameId && hdr->msgId == FRAME_MSG_DRAW) {
        const auto& draw = *(const FrameMsgDraw*)msg;
        const u32 index = (u32)FrameGetUserData(hdr->frameId);
        if ((draw.layers & 1u) && index < CHAPTER_CARDS) {
            const u32 dims[2] = {AD_ART_W, AD_ART_H}, pos[2] = {0, 0};
            const u32 size[2] = {(u32)(AD_ART_W * AD_ART_USED), AD_ART_H};
            FrameContentAddArt(hdr->frameId, UiCtlDrawFrameArea(draw), UiCtlArtName(AD_ART[index]).name, dims, pos,
                               size, GR_TEXOP_BLEND, 0, 0, nullptr);
        }
    }
    return FrameDefProc(hdr, msg, out);
}

// The create parameter is a card index carried in the pointer, not an address, so card 0 arrives
// as null and is valid.
class CrAdvertisement : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        const u32 index = (u32)(unsigned_ptr)msg->createParam;
        const FrameId image = FrameCreate(m_frameId, FRAME_STYLE_FILL_PARENT, AD_CHILD_IMAGE, AdImageProc, nullptr,
                                          nullptr);
        FrameSetUserData(image, index);
        const FrameId ok = FrameCreate(m_frameId, OK_STYLES, AD_CHILD_OK, UiCtlBtnProc, nullptr, u"Ok");
        CtlBtnSetText(ok, TextFromId(TEXT_OK));
        const FrameId soon =
            FrameCreate(m_frameId, COMING_SOON_STYLES, AD_CHILD_COMING_SOON, CtlTextProc, nullptr, u"ComingSoon");
        CtlTextSetCoded(soon, TextFromId(TEXT_COMING_SOON));
        FrameSetTextStyle(soon, AD_TEXT_STYLE);
        FrameSendMessage(soon, CTLTEXT_MSG_SET_COLOR, (const void*)(unsigned_ptr)WHITE, nullptr);
        // The picture fills the whole frame, so the texts go a layer above it to be seen.
        FrameSetLayer(soon, 1);
        const FrameId url = FrameCreate(m_frameId, 0, AD_CHILD_URL, UiCtlUrlProc, (void*)(unsigned_ptr)AD_URL_INDEX,
                                        u"Url");
        FrameSetTextStyle(url, AD_TEXT_STYLE);
        FrameSetLayer(url, 1);
        FrameApplyForm(m_frameId, AD_FORM);
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        // Nothing may follow the destroy here: it takes away the frame this handler is running
        // for.
        if (msg->controlId == AD_CHILD_OK && msg->code == CTL_BTN_NOTIFY_ACTIVATED)
            FrameDestroy(m_frameId);
    }
};

class CrChapter : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        ASSERTMSG(msg->createParam, "msg.createParam");
        // Stored before Build, which reads it. Masks that change later come in through the message
        // registered below.
        m_context = (CrContext*)msg->createParam;
        Build();
        FrameRegisterMessage(m_frameId, MISSION_UI_CHAPTER_MASKS);
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void*, void*, int* result) {
        if (hdr->msgId != MISSION_UI_CHAPTER_MASKS)
            return false;
        // A card's grey picture is made when the card is added, so new masks mean building all the
        // cards again. The last open card is then selected anew, whatever was chosen before.
        Build();
        *result = 1;
        return true;
    }
    void OnFrameShow(bool shown) override {
        if (shown)
            FrameSendMessage(Cards(), CARDSEL_MSG_RESTART_REVEAL, nullptr, nullptr);
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override;

private:
    FrameId Cards() const { return FrameGetChild(m_frameId, CR_CARDS_CHILD); }
    void Build();

    CrContext* m_context = nullptr;
};

void CrChapter::Build() {
    // The old cards go first, since the new ones take the same child id and Cards finds them by
    // it.
    if (const FrameId old = Cards())
        FrameDestroy(old);
    const UiCardSelectParams params{0.5f, 0.5f, 0, 0.5f, 1.0f, 5};
    const FrameId cards = CrCreateCards(m_frameId, params);
    const u32 mask = m_context->IsPvp() ? MissionCliGetPvpChapterMask() : MissionCliGetPveChapterMask();
    u32 selected = 0;
    for (u32 card = 0; card < CHAPTER_CARDS; ++card) {
        const u32 chapter = card + 1;
        // Bit n stands for campaign n, and bit 0 is not read. A mask of 6 opens campaigns 1 and 2:
        // card 2 is greyed, the loop ends with selected = 1 and the context gets campaign 2. With
        // none of the three bits set, selected stays 0 and the context gets campaign 1.
        const bool open = (mask >> chapter & 1) != 0;
        CrAddCard(cards, CrCardPicture(CHAPTER_ART[card], !open), open, CR_CARD_WHOLE);
        // Cards are numbered in the order they are added, so the loop counter also names the card
        // just added.
        CrSetCardText(cards, card, TextFromId(ConstChapterGetName(chapter)));
        if (open)
            selected = card;
    }
    FrameSendMessage(cards, CARDSEL_MSG_SELECT, (const void*)(unsigned_ptr)selected, nullptr);
    m_context->SetChapter(selected + 1);
}

void CrChapter::OnFrameChildNotify(const FrameMsgNotify* msg) {
    if (msg->controlId != CR_CARDS_CHILD)
        return;
    if (msg->code == CARDSEL_NOTIFY_CHOSEN) {
        const auto* note = (const UiCardSelectNote*)msg->notifyData;
        if (!note || note->index >= CHAPTER_CARDS)
            return;
        m_context->SetChapter(note->index + 1);
        // A note with value 0 only records the campaign; any other value also asks the parent for
        // the next page.
        if (note->value)
            FrameNotifyParent(m_frameId, CR_PAGE_NOTIFY_NEXT, 0, nullptr);
    } else if (msg->code == CARDSEL_NOTIFY_DISABLED && msg->notifyParam < CHAPTER_CARDS) {
        // Another click on a grey card replaces the advertisement, so at most one is up.
        if (const FrameId old = FrameGetChild(m_frameId, CR_CHAPTER_CHILD_AD))
            FrameDestroy(old);
        // Over the cards in the page's middle: a popup would take the page's
        // form place as a place on the screen.
        const FrameId ad = FrameCreate(m_frameId, 0, CR_CHAPTER_CHILD_AD, CrAdvertisementProc,
                                       (void*)(unsigned_ptr)msg->notifyParam, u"Advertisement");
        FrameSetLayer(ad, 1);
        // Applied here because the advertisement has only now been made and takes its place from
        // the page's form.
        FrameApplyForm(m_frameId, PAGE_FORM);
    }
}

}  // namespace

// The caller owns the returned material. Greying changes the texture's colours before the material
// is built from it, and the local texture handle is closed here.
HGrMaterial CrCardPicture(u32 fileId, bool grey) {
    HGrTexture texture = GrTextureCreateFromFile(UiCtlArtName(fileId).name, PICTURE_TEXTURE_FLAGS);
    if (grey)
        GrTextureAdjustColor(texture, 0, 1, 0, GREY_SATURATION, GREY_VALUE);
    const u32 op = GR_TEXOP_LOAD;
    HGrMaterial material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, PICTURE_MATERIAL_FLAGS, 0);
    HandleClose(texture);
    return material;
}

FrameId CrCreateCards(FrameId page, const UiCardSelectParams& params) {
    const FrameId cards =
        FrameCreate(page, FRAME_STYLE_FILL_PARENT, CR_CARDS_CHILD, UiCardSelectProc, (void*)&params, nullptr);
    // The page's texts stand over the cards.
    FrameSetLayer(cards, -1);
    FrameSetTextStyle(cards, CR_CARDS_TEXT_STYLE);
    return cards;
}

// Takes over the material: the handle is closed once the card is added, so the caller must neither
// use nor close it afterwards. Build relies on this when it passes the result of CrCardPicture
// straight in. A disabled card is still added, and a click on it reaches the page as
// CARDSEL_NOTIFY_DISABLED.
void CrAddCard(FrameId cards, HGrMaterial material, bool enabled, const float (&uvRect)[4]) {
    const UiCardSelectAdd add{enabled ? 1u : 0u, material, {uvRect[0], uvRect[1], uvRect[2], uvRect[3]}};
    FrameSendMessage(cards, CARDSEL_MSG_ADD, &add, nullptr);
    HandleClose(material);
}

void CrSetCardText(FrameId cards, u32 index, const wchar* codedText) {
    const UiCardSelectText text{index, 0, 0, codedText};
    FrameSendMessage(cards, CARDSEL_MSG_SET_TEXT, &text, nullptr);
}

int CrChapterProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CrChapter>(hdr, msg, out);
}

// The create parameter must be the card index; for 3 or more AdImageProc draws no picture.
int CrAdvertisementProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CrAdvertisement>(hdr, msg, out);
}
