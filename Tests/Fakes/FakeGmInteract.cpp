#include "Fakes/FakeGmInteract.h"

#include "Ov/Const/Const.h"
#include "Ov/Ui/Game/Controls/GmContext.h"

FakeGmSkState& FakeGmSk() {
    static FakeGmSkState s_state;
    return s_state;
}

void FakeGmSkReset() {
    FakeGmSk() = {};
}

CodedString GmSkillGetDescription(u32 skillId, u32 rankLow, u32 rankHigh, bool concise) {
    FakeCalls().push_back("GmSkillGetDescription " + std::to_string(skillId) + " " + std::to_string(rankLow) + " " +
                          std::to_string(rankHigh) + " " + std::to_string(concise ? 1 : 0));
    const SkillData* skill = ConstSkillGet(skillId);
    const TextId text = !skill ? 1 : concise ? skill->shortDescriptionText : skill->descriptionText;
    return TextFormat(text, TEXT_PARAM_NUM1, rankLow, TEXT_PARAM_NUM2, rankHigh, TEXT_PARAM_END);
}

u32 GmSkGetAttributeRank(u32, u32 agent) {
    const auto it = FakeGmSk().ranks.find(agent);
    return it == FakeGmSk().ranks.end() ? 0 : it->second;
}

TextId GmSkGetTypeName(u32) {
    return FakeGmSk().typeName;
}

u32 GmSkIsSkillAllowed(u32 skillId) {
    return FakeGmSk().disallowed.count(skillId) ? 0 : 1;
}

int GmTipSkillProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE) {
        const auto* record = (const GmTipSkillRecord*)((const FrameMsgCreate*)msg)->createParam;
        if (record)
            FakeGmSk().tips.push_back(*record);
    }
    return FrameDefProc(hdr, msg, out);
}

namespace {
// An item tooltip that writes down its record when it is made.
template <bool COUNTED>
int ItemTip(const char* name, const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE) {
        const auto* words = (const u32*)((const FrameMsgCreate*)msg)->createParam;
        if (words) {
            std::string line = std::string(name) + " " + std::to_string(words[0]) + " " + std::to_string(words[1]);
            if (COUNTED)
                line += " " + std::to_string(words[2]);
            FakeGmSk().itemTips.push_back(line);
        }
    }
    return FrameDefProc(hdr, msg, out);
}
}  // namespace

int ItemTipProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return ItemTip<false>("ItemTipProc", hdr, msg, out);
}

int ItemTipCountedProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return ItemTip<true>("ItemTipCountedProc", hdr, msg, out);
}

int PvpItemTipProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return ItemTip<false>("PvpItemTipProc", hdr, msg, out);
}

int PvpUnlockTipProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return ItemTip<false>("PvpUnlockTipProc", hdr, msg, out);
}

std::map<u32, u32>& FakeGmAgentInventories() {
    static std::map<u32, u32> s_inventories;
    return s_inventories;
}

u32 GmItemGetAgentInventory(u32 agent) {
    const auto found = FakeGmAgentInventories().find(agent);
    return found == FakeGmAgentInventories().end() ? 0 : found->second;
}
