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
            const bool login = create && create->createParam;
            Call(login ? "create login " + FakeNarrow((const wchar*)create->createParam) : "create selection");
            if (login) {
                FrameProc proc = FakeUiPregameGet().loginProc ? FakeUiPregameGet().loginProc : PlainProc;
                FrameCreate(hdr->frameId, 0, FAKE_PREGAME_CHILD_LOGIN, proc, nullptr, u"Login");
            }
            return 1;
        }
        case PREGAME_MSG_GET_STATE: {
            const FrameId login = FrameGetChild(hdr->frameId, FAKE_PREGAME_CHILD_LOGIN);
            *(i32*)out = login && !FrameIsDestroying(login) ? STATE_LOGIN : FakeUiPregameGet().state;
            return 1;
        }
        case PREGAME_MSG_LOGIN_FORWARD: {
            const auto& forward = *(const PregameLoginForward*)msg;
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
