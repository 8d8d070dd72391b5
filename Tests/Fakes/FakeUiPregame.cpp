/*
 * Stands in for the pregame frame, the card selection scene and the character model helpers,
 * turning most of what they are asked into text lines in FakeCalls(). Both scripted frame
 * procedures answer from the one FakeUiPregame record, so a test sets it before the message
 * arrives and reads it and the log afterwards. Login start and stop come in through the screen
 * row's OnNetEvent, not through the frame procedure. Resetting the record clears neither the log
 * nor the count of light users.
 */
#include "Fakes/FakeUiPregame.h"

#include <string>

#include "Fakes/FakeCalls.h"

namespace {

constexpr i32 STATE_LOGIN = 1;

void Call(const std::string& text) {
    FakeCalls().push_back("pregame " + text);
}

int PlainProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

}  // namespace

FakeUiPregame& FakeUiPregameGet() {
    static FakeUiPregame s_pregame;
    return s_pregame;
}

int UiPregameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            const auto* create = (const FrameMsgCreate*)msg;
            // Any non-null parameter means login, even an empty name; the pointer itself is the
            // account name.
            const bool login = create && create->createParam;
            Call(login ? "create login " + FakeNarrow((const wchar*)create->createParam) : "create selection");
            if (login) {
                FrameProc proc = FakeUiPregameGet().loginProc ? FakeUiPregameGet().loginProc : PlainProc;
                // The child is made while the parent's create is still handled, so a state query
                // right after creation already finds it.
                FrameCreate(hdr->frameId, 0, FAKE_PREGAME_CHILD_LOGIN, proc, nullptr, u"Login");
            }
            return 1;
        }
        case PREGAME_MSG_GET_STATE: {
            // A login screen counts as gone once its destruction has begun, so the scripted state
            // shows before the frame disappears.
            const FrameId login = FrameGetChild(hdr->frameId, FAKE_PREGAME_CHILD_LOGIN);
            *(i32*)out = login && !FrameIsDestroying(login) ? STATE_LOGIN : FakeUiPregameGet().state;
            return 1;
        }
        case PREGAME_MSG_LOGIN_FORWARD: {
            const auto& forward = *(const PregameLoginForward*)msg;
            // Only whether a password was given reaches the log, not its text.
            Call("login " + FakeNarrow(forward.accountName) + " password=" + (forward.password[0] ? "yes" : "no") +
                 " " + FakeNarrow(forward.characterName));
            return 1;
        }
        case PREGAME_MSG_CREATE_CANCEL:
        case PREGAME_MSG_CREATE_BEGIN:
        case PREGAME_MSG_LOGIN_DONE:
        case PREGAME_MSG_SELECT_REFRESH:
            Call("message " + std::to_string(hdr->msgId));
            return 1;
        case PREGAME_MSG_SHOW:
            Call(msg ? "show" : "hide");
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

void UiPregameLoginStart(const PregameLoginForward& forward) {
    Call("login start " + FakeNarrow(forward.accountName));
}

void UiPregameLoginStop() {}

namespace {
void OnNetEvent(u32 event, const void* data) {
    // A start without data matches neither branch and is dropped.
    if (event == PREGAME_NET_LOGIN_START && data)
        UiPregameLoginStart(*(const PregameLoginForward*)data);
    else if (event == PREGAME_NET_LOGIN_STOP)
        UiPregameLoginStop();
}
}  // namespace

const UiScreenRow g_uiPregameScreenRow = {UI_SCREEN_VERSION, "Pregame", UiScreenCreateFrame<UiPregameProc>, nullptr,
                                          OnNetEvent, nullptr};

// The character models' rule and lights, recorded ("pregame equipment <slot>
// <item> <flags>") or counted.
namespace {
// Lives outside FakeUiPregame, so it carries over from one test to the next unless acquires and
// releases balance.
u32 s_lightUsers = 0;
}

void UiCharModelApplyEquipment(HCompositePlayer, HModel, const u32* items, const u32*, u32 index, u32 flags) {
    // Only items[index] is read, so the array must reach at least that far.
    Call("equipment " + std::to_string(index) + " " + std::to_string(items[index]) + " " + std::to_string(flags));
}

void UiCharModelPlayStance(HModel, u32 itemId, bool hold) {
    Call("stance " + std::to_string(itemId) + (hold ? " hold" : ""));
}

u32 UiCharStanceSequence(u8 letter) {
    return letter;
}

void UiCharLightsAcquire() {
    ++s_lightUsers;
}

void UiCharLightsRelease() {
    --s_lightUsers;
}

void UiCharLightsApply(u32, const HGrModel*) {}

u32 UiCharLightsGetUsers() {
    return s_lightUsers;
}

int UiPvpChoiceProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

int UiCardSelectProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    FakeUiPregame& fake = FakeUiPregameGet();
    // For the visibility query the message pointer is the card index itself; for messages that
    // carry a record this value is meaningless and stays unused.
    const u32 index = (u32)(unsigned_ptr)msg;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            const auto* create = (const FrameMsgCreate*)msg;
            const auto* params = (const UiCardSelectParams*)create->createParam;
            Call("cardsel create " + std::to_string(params ? params->visibleCards : 0));
            // The cards live in the shared record, not in the frame, so a new scene has to drop
            // those of the one before; -1 means no selection.
            fake.cardFaces.clear();
            fake.cardSelected = -1;
            break;
        }
        case CARDSEL_MSG_ADD: {
            const auto* add = (const UiCardSelectAdd*)msg;
            Call("cardsel add " + std::to_string(add->enabled));
            // A card's index is its place in the order of adding, counted from 0 since the last
            // clear or create.
            fake.cardFaces.push_back(add->material);
            return 1;
        }
        case CARDSEL_MSG_CLEAR:
            Call("cardsel clear");
            fake.cardFaces.clear();
            fake.cardSelected = -1;
            return 1;
        case CARDSEL_MSG_GET_SELECTED:
            *(i32*)out = fake.cardSelected;
            return 1;
        case CARDSEL_MSG_IS_VISIBLE:
            // With hiddenCards 5 (binary 101) and three cards, cards 0 and 2 answer 0 and card 1
            // answers 1. An index past the cards leaves the caller's value untouched.
            if (index < fake.cardFaces.size())
                *(u32*)out = (fake.hiddenCards >> index & 1) ? 0 : 1;
            return 1;
        case CARDSEL_MSG_RESTART_REVEAL:
            Call("cardsel reveal");
            return 1;
        case CARDSEL_MSG_SELECT:
            // The index travels in the pointer and is not checked against the cards.
            fake.cardSelected = (i32)(unsigned_ptr)msg;
            Call("cardsel select " + std::to_string(fake.cardSelected));
            return 1;
        case CARDSEL_MSG_SET_FACE: {
            const auto* face = (const UiCardSelectFace*)msg;
            Call("cardsel face " + std::to_string(face->index));
            // An unknown index is still logged but changes no face.
            if (face->index < fake.cardFaces.size())
                fake.cardFaces[face->index] = face->material;
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, out);
}
