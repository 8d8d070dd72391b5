// The character selection screen on any character list: characters of any
// listing state, status and summary bytes (counts past the record's 64
// included, as the client would never keep them), any SlotOrder text and sort
// order, refreshed, selected, played and deleted. Summaries that do not decode
// show their note; nothing may stop the program, and a rewritten SlotOrder
// always fits the list it was written from.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlList.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzReader.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Pregame/UiPregame.h"

namespace {

constexpr u32 EMPTY_FILE_ID = 3;
constexpr u32 MAX_CHARACTERS = 12;
constexpr u32 MAX_STEPS = 48;

CharacterInfo ReadCharacter(FuzzReader& in) {
    CharacterInfo info{};
    info.state = in.Read(1) < 224 ? 0 : in.Read(4);
    // Short names from a small alphabet, so that names repeat and sort.
    const u32 chars = 1 + in.Read(1) % (NET_CHARACTER_NAME_CHARS - 1);
    for (u32 i = 0; i < chars; ++i)
        info.characterName[i] = (wchar)(u'A' + in.Read(1) % 4);
    info.lastWord = in.Read(1) < 240 ? 0 : in.Read(4);
    info.summaryBytes = in.Read(1);
    const u32 take = info.summaryBytes < NET_CHARACTER_SUMMARY_MAX ? info.summaryBytes : NET_CHARACTER_SUMMARY_MAX;
    for (u32 i = 0; i < take; ++i)
        info.summary[i] = (u8)in.Read(1);
    return info;
}

std::u16string ReadOrder(FuzzReader& in) {
    std::u16string order;
    for (u32 n = in.Read(1) % 8; n; --n)
        order += (char16_t)(1 + in.Read(1));
    return order;
}

void Step(FuzzReader& in, FrameId screen) {
    auto& fake = FakeNetGameClientGet();
    switch (in.Read(1) % 8) {
        case 0:
            if (fake.characters.size() < MAX_CHARACTERS)
                fake.characters.push_back(ReadCharacter(in));
            FrameSendMessage(screen, CHAR_SELECT_MSG_REFRESH, nullptr, nullptr);
            break;
        case 1:
            PrefSetString(PREF_STRING_SLOT_ORDER, ReadOrder(in).c_str());
            FrameSendMessage(screen, CHAR_SELECT_MSG_REFRESH, nullptr, nullptr);
            break;
        case 2:
            if (!fake.characters.empty())
                FrameSendMessage(screen, CHAR_SELECT_MSG_SELECTED,
                                 fake.characters[in.Read(1) % fake.characters.size()].characterName, nullptr);
            break;
        case 3:
            if (!fake.characters.empty()) {
                const CharacterInfo& c = fake.characters[in.Read(1) % fake.characters.size()];
                if (c.characterName[0] && c.state == 0)
                    FrameSendMessage(screen, CHAR_SELECT_MSG_PLAY, c.characterName, nullptr);
            }
            break;
        case 4: {
            const u32 result = in.Read(1) % 3;
            EventTestPost(NET_EVENT_CHARACTER_SELECT, &result, sizeof(result));
            break;
        }
        case 5:
            fake.upgrades[1] = in.Read(1) % 4;
            fake.accessBits[NET_ACCESS_RECEIVED] = in.Read(1) & 1;
            EventTestPost(NET_EVENT_RIGHTS_CHANGED, nullptr, 0);
            break;
        case 6:
            if (!fake.characters.empty()) {
                // The server's delete: the character leaves the list first.
                CharacterInfo& c = fake.characters[in.Read(1) % fake.characters.size()];
                FrameSendMessage(screen, CHAR_SELECT_MSG_SELECTED, c.characterName, nullptr);
                // As the player can: only an enabled button takes the click.
                const FrameId button = FrameGetChild(screen, UI_CH_SELECT_CHILD_DELETE);
                if (FrameIsEnabled(button))
                    FrameNotifyParent(button, FRAME_NOTIFY_EX, 0, nullptr);
                if (const FrameId dialog = FrameGetChild(screen, UI_CH_SELECT_CHILD_DELETE_DLG))
                    FrameNotifyParent(dialog, UI_CH_DLG_NOTIFY_DONE, 0, c.characterName);
                NetCharacterDeleteEvent event{};
                event.result = in.Read(1) % 3;
                StrCopy(event.characterName, c.characterName, NET_CHARACTER_NAME_CHARS);
                if (!event.result)
                    c.state = 3600;
                EventTestPost(NET_EVENT_CHARACTER_DELETE, &event, in.Read(1) & 1 ? sizeof(event) : in.Read(1) % 8);
            }
            break;
        default:
            FakeTextDeliverAll();
            break;
    }
}

// Parent of the screen: takes its notifications as the pregame would.
int ParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return hdr->msgId == FRAME_MSG_CHILD_NOTIFY ? 1 : FrameDefProc(hdr, msg, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool s_started =
        (FuzzFramesStart(EMPTY_FILE_ID), ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1), PrefInitialize(), true);
    (void)s_started;
    FakeTextReset();
    FakeNetGameClientGet() = {};
    FakeNetGameClientGet().accountTerritory = -1;
    FakeMissionCliGet() = {};
    FuzzReader in = {data, size};
    for (u32 n = in.Read(1) % 6; n; --n)
        FakeNetGameClientGet().characters.push_back(ReadCharacter(in));
    FakeNetGameClientGet().upgrades[1] = in.Read(1) % 4;
    PrefSetEnum(PREF_ENUM_CHAR_SORT_ORDER, (i32)(in.Read(1) % 4));
    PrefSetString(PREF_STRING_SLOT_ORDER, ReadOrder(in).c_str());
    const FrameId parent = FrameCreate(0, 0, 1, ParentProc, nullptr, nullptr);
    const FrameId screen = FrameCreate(parent, 0, PREGAME_CHILD_SELECT, UiChSelectProc, nullptr, nullptr);
    FramePlace(parent, {0, 0}, {1024, 768});
    for (u32 step = 0; step < MAX_STEPS && in.Left() && FrameIsValid(screen); ++step)
        Step(in, screen);
    // Sorted by slot once more, the slot order it reads back names each slot
    // once, within the list.
    if (FrameIsValid(screen))
        FrameNotifyParent(FrameGetChild(screen, UI_CH_SELECT_CHILD_SORT), CTL_DROPLIST_NOTIFY_CHANGED, UI_CH_SORT_SLOTS,
                          nullptr);
    const std::u16string order = PrefGetString(PREF_STRING_SLOT_ORDER);
    for (size_t i = 0; i < order.size(); ++i)
        if (!order[i] || order.find(order[i], i + 1) != std::u16string::npos)
            __builtin_trap();
    FrameLayoutPass();
    FrameUpdateContents(0);
    FrameDestroy(parent);
    FuzzFramesEndInput();
    return 0;
}
