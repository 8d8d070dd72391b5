// The character client's handlers behind the game channel's decoder: any
// stream of character messages, cut into pieces where the input says, is
// applied or dropped without harm to a live context, and what the context
// keeps reads back whole through the queries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Event/Event.h"
#include "Engine/Text/Text.h"
#include "Fuzz/CharCliMsgFuzzInit.h"
#include "Fuzz/MsgFuzzPieces.h"
#include "Ov/Char/Char.h"
#include "Ov/Char/Cli/CharCliMsg.h"
#include "Ov/Pref/Pref.h"

void CharCliMsgFuzzStaticInit() {
    MsgFuzzInit();
    EventStaticInit();  // the preferences' flush timer lives on the event context
    CharCliMsgStaticInit();
}

namespace {

void Prepare() {
    if (!MsgFuzzPropContext())
        return;
    TimeContextSet(1, 1000);
    PrefInitialize();  // messages 181 and 223 reach the preferences
}

void Touch(const wchar* text) {
    if (!text)
        return;
    u32 n = 0;
    while (text[n] && n < 1u << 16)
        ++n;
    if (text[n])
        __builtin_trap();  // unterminated
}

// Reads what the handlers may have built.
void ReadBack() {
    u32 iterator = 0;
    for (u32 quest; (quest = CharCliQuestLogEnum(&iterator)) != CHAR_ENUM_END;) {
        CharQuestInfo info{};
        CharCliQuestGetInfo(quest, &info);
        Touch(info.name);
        Touch(info.name2);
        CharQuestDesc desc{};
        if (CharCliQuestGetDesc(quest, &desc)) {
            Touch(desc.description);
            Touch(desc.objectiveText);
        }
    }
    iterator = 0;
    for (u32 objective; (objective = CharCliObjectiveEnum(&iterator)) != CHAR_ENUM_END;) {
        CharObjectiveInfo info{};
        CharCliObjectiveGet(objective, &info);
        Touch(info.text);
    }
    iterator = 0;
    CharNoteInfo note{};
    while (CharCliNoteEnum(&iterator, &note))
        Touch(note.text);
    iterator = 0;
    CharMarkerInfo marker{};
    while (CharCliMarkerEnum(&iterator, &marker))
        Touch(marker.name);
    iterator = 0;
    u32 skill = 0, copies = 0;
    while (CharCliSkillEnumKnown(&iterator, &skill, &copies)) {
    }
    for (u32 stat = 0; stat < 15; ++stat)
        CharCliGetStat(stat);
    // The agents and players a short stream can name.
    for (u32 id = 1; id < 8; ++id) {
        Touch(CharCliAgentGetName(id));
        Touch(CharCliPlayerGetName(id));
        CharCliAgentGetMorale(id);
        for (u32 hotKey = 0; hotKey < 8; ++hotKey)
            CharCliSkillBarGetHotKeyData(id, hotKey);
    }
    iterator = 0;
    for (i32 title; (title = CharCliTitleEnum(&iterator)) != -1;) {
        Touch(CharCliTitleGetName(u32(title)));
        Touch(CharCliTitleGetName2(u32(title)));
    }
    iterator = 0;
    while (CharCliHeroPoolEnum(&iterator)) {
    }
    iterator = 0;
    while (CharCliPetEnum(&iterator)) {
    }
    CharCliGetMapState();
    Touch(CharCliGetPlayerNameOverride());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Prepare();
    CharCliReset();
    MsgFuzzFeedGameChannel(data, size);
    ReadBack();
    // The coded strings the messages built go as they do when a frame of the
    // program ends; kept, they would grow with every input.
    TextReleaseBuffers();
    return 0;
}
