// Chat lines for the UI and the texts of notice types; apart from the sending
// side, so that a binary whose chat lines go to a fake never links this file.
#include "Base/Os/OsErr.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Ov/Comm/CommMsg.h"

namespace {

CommPlayerNameProc s_playerName = nullptr;

const wchar* PlayerName(u32 playerId) {
    return s_playerName ? s_playerName(playerId) : nullptr;
}

}  // namespace

void CommCliSetPlayerNameProc(CommPlayerNameProc proc) {
    s_playerName = proc;
}

void CommCliDisplayCodedText(u32 commType, const wchar* codedText) {
    ASSERTMSG(codedText && TextValidateCoded(codedText), "TextValidateCoded(codedText)");
    const CodedString text = TextResolveParams(codedText, TEXT_PARAM_PLAYER1, TEXT_PARAM_PLAYER3, PlayerName);
    CommLineMsg msg{commType, text};
    FrameBroadcastMessage(UI_MSG_COMM_LINE, &msg, nullptr);
}

u32 CommGetNoticeTextId(u32 type) {
    switch (type) {
        case 2:
        case 118: return 1646;
        case 21:
        case 23: return 501;
        case 28: return 715;
        case 31: return 1275;
        case 36: return 499;
        case 37: return 500;
        case 44: return 1268;
        case 52: return 1922;
        case 53: return 1920;
        case 54: return 1921;
        case 55: return 1918;
        case 65: return 1924;
        case 91: return 502;
        case 117: return 1919;
        case 123: return 1294;
        case 231: return 83574;
        default: return 1272;
    }
}

void CommClearTextCache() {}
