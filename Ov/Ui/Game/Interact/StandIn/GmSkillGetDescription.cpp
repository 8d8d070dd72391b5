// Stand-in until the interaction windows are built: the skill's plain
// description text, without its numbers.
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

namespace {


}  // namespace

CodedString GmSkillGetDescription(u32 skillId, u32, u32, bool concise) {
    const SkillData* skill = ConstSkillGet(skillId);
    if (!skill)
        return TextFromId(CONST_TEXT_ID_EMPTY);
    return TextFromId(concise ? skill->shortDescriptionText : skill->descriptionText);
}
