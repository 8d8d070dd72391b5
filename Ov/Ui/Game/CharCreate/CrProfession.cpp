// The profession page: a card for each profession the chosen campaign
// offers, with the current profession's name and description over them.
#include <vector>

#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/CharModel/UiCardSelect.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Private/CrLocal.h"

namespace {

// Builds one selectable card for each profession the context allows and keeps a list in card
// order, so that a chosen card's index can be turned back into a profession id. A choice goes to
// the shared CrContext as a request, and the texts above the cards are refreshed when
// CR_MSG_PROFESSION or CR_MSG_SEX arrives. CR_MSG_CHAPTER throws the cards away and builds them
// again. A confirmed choice also asks the parent frame for the next step.
enum : u32 {
    CHILD_DESCRIPTION = 1,
    CHILD_NAME = 2,
};
// Both tables below are indexed directly by profession id, and entry 0 is filler because ids start
// at 1. Raising LAST_PROFESSION means adding an entry to each table, or the new id would read 0.
constexpr u32 FIRST_PROFESSION = 1, LAST_PROFESSION = 10;
constexpr u32 PROFESSION_ART[LAST_PROFESSION + 1] = {0,      164455, 164451, 164447, 164449, 164445,
                                                     164443, 164441, 164453, 205464, 205462};
constexpr TextId PROFESSION_TEXT[LAST_PROFESSION + 1] = {0, 425, 428, 429, 430, 431, 432, 426, 427, 31546, 31547};
constexpr float PROFESSION_UV[4] = {0, 0, 0.8984375f, 0.87695313f};
constexpr u32 DESCRIPTION_STYLES = 0x24100, NAME_STYLES = 0x24000;
constexpr u32 PROFESSION_NAME_TEXT_STYLE = 8;
constexpr u32 CARDS_FIRST_CHAPTER = 8, CARDS_OTHER_CHAPTERS = 10;
constexpr float DESCRIPTION_Y = 68;
constexpr const wchar* FORM = u"CharCreate-Profession";

// Languages whose profession names are not part of their descriptions.
bool ShowsName(u32 language) {
    return language == 1 || language == 6 || language == 7 || language == 8;
}

class CrProfession : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override;
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result);
    void OnFrameShow(bool shown) override {
        if (shown)
            FrameSendMessage(FrameGetChild(m_frameId, CR_CARDS_CHILD), CARDSEL_MSG_RESTART_REVEAL, nullptr, nullptr);
    }
    // Only the name's visibility changes here. The message arrives because OnFrameCreate registers
    // FRAME_MSG_LANGUAGE.
    void OnFrameLanguage(const FrameMsgLanguage* msg) override {
        FrameShow(FrameGetChild(m_frameId, CHILD_NAME), ShowsName(msg->language));
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override;
    void OnFramePlace(const FrameMsgPlace* msg) override;

private:
    void Build();
    void UpdateTexts();

    // Borrowed from the create parameter; the page never deletes it.
    CrContext* m_context = nullptr;
    // Entry i is the profession of card i. Build must refill it together with the cards, or a
    // click would request the wrong profession.
    std::vector<u32> m_professions;
};

FrameId TipText(FrameId page, u32 styles, u32 child, const wchar* name) {
    const FrameId text = FrameCreate(page, styles, child, CtlTextProc, nullptr, name);
    FrameSubclass(text, UiCtlTipProc, 0);
    return text;
}

// The two text children are made before UpdateTexts, which finds them by child id. The first build
// and text update are made directly, and later ones follow from the messages registered at the
// end.
void CrProfession::OnFrameCreate(const FrameMsgCreate* msg) {
    ASSERTMSG(msg->createParam, "msg.createParam");
    m_context = (CrContext*)msg->createParam;
    TipText(m_frameId, DESCRIPTION_STYLES, CHILD_DESCRIPTION, nullptr);
    FrameSetTextStyle(TipText(m_frameId, NAME_STYLES, CHILD_NAME, u"Name"), PROFESSION_NAME_TEXT_STYLE);
    Build();
    UpdateTexts();
    FrameApplyForm(m_frameId, FORM);
    FrameShow(FrameGetChild(m_frameId, CHILD_NAME), ShowsName(TextGetLanguage()));
    const u32 messages[] = {CR_MSG_CHAPTER, CR_MSG_PROFESSION, CR_MSG_SEX, FRAME_MSG_LANGUAGE};
    for (u32 msgId : messages)
        FrameRegisterMessage(m_frameId, msgId);
}

// Returning false leaves a message unhandled; the messages taken here answer 1 through result.
bool CrProfession::HandleOwnMessage(const FrameMsgHdr* hdr, const void*, void*, int* result) {
    switch (hdr->msgId) {
        case CR_MSG_CHAPTER:
            Build();
            break;
        case CR_MSG_PROFESSION:
        case CR_MSG_SEX:
            UpdateTexts();
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

void CrProfession::Build() {
    // The new selector uses the same child id, so the old one has to go first. On the first build
    // there is none.
    if (const FrameId old = FrameGetChild(m_frameId, CR_CARDS_CHILD))
        FrameDestroy(old);
    const u32 visible = m_context->GetChapter() == CR_FIRST_CHAPTER ? CARDS_FIRST_CHAPTER : CARDS_OTHER_CHAPTERS;
    const UiCardSelectParams params{0.33296216f, 1.3f, 0, 0.988989f, 1.0f, visible};
    const FrameId cards = CrCreateCards(m_frameId, params);
    m_professions.clear();
    for (u32 profession = FIRST_PROFESSION; profession <= LAST_PROFESSION; ++profession) {
        if (!m_context->IsProfessionAllowed(profession))
            continue;
        // Read before the push, so it is the position of the card about to be added. If only
        // professions 1, 3 and 5 are allowed, profession 3 gets index 1 and m_professions[1] is 3.
        const u32 index = (u32)m_professions.size();
        m_professions.push_back(profession);
        CrAddCard(cards, CrCardPicture(PROFESSION_ART[profession], false), true, PROFESSION_UV);
        // The cards are too narrow for a name across them: it runs along the card.
        const UiCardSelectText text{index, CARDSEL_TEXT_VERTICAL, 0,
                                    TextFromId(ConstCharGetProfessionName(profession))};
        FrameSendMessage(cards, CARDSEL_MSG_SET_TEXT, &text, nullptr);
    }
    // Profession 1 stands first whenever it is offered.
    FrameSendMessage(cards, CARDSEL_MSG_SELECT, nullptr, nullptr);
}

void CrProfession::UpdateTexts() {
    const u32 profession = m_context->GetProfession();
    // An id outside 1 to 10 leaves the old texts standing and keeps the table lookup below within
    // its bounds.
    if (profession < FIRST_PROFESSION || profession > LAST_PROFESSION)
        return;
    const TextId name = ConstCharGetProfessionName(profession);
    CtlTextSetCoded(FrameGetChild(m_frameId, CHILD_NAME), TextFromId(name));
    // The description is a pattern that takes the profession's name as its first coded parameter.
    CtlTextSetCoded(FrameGetChild(m_frameId, CHILD_DESCRIPTION),
                    TextFormat(PROFESSION_TEXT[profession], TEXT_PARAM_CODED1, TextFromId(name), TEXT_PARAM_END));
}

void CrProfession::OnFrameChildNotify(const FrameMsgNotify* msg) {
    if (msg->controlId != CR_CARDS_CHILD || msg->code != CARDSEL_NOTIFY_CHOSEN)
        return;
    const auto* note = (const UiCardSelectNote*)msg->notifyData;
    if (!note || note->index >= m_professions.size())
        return;
    // The request is made before the parent is told, so the context has it when the next step is
    // asked for. A note whose value is zero makes the choice without leaving the page.
    m_context->RequestProfession(m_professions[note->index]);
    if (note->value)
        FrameNotifyParent(m_frameId, CR_PAGE_NOTIFY_NEXT, 0, nullptr);
}

void CrProfession::OnFramePlace(const FrameMsgPlace* msg) {
    const FrameId description = FrameGetChild(m_frameId, CHILD_DESCRIPTION);
    // The text may take up to half the page's width and is then centred by its measured size: on a
    // page 800 wide, a text measured at 380 starts at x = 210.
    const FramePoint size = FrameMeasure(description, {msg->clientWidth / 2, msg->clientHeight});
    FramePlace(description, {(msg->clientWidth - size.x) / 2, DESCRIPTION_Y}, size);
}

}  // namespace

int CrProfessionProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CrProfession>(hdr, msg, out);
}
