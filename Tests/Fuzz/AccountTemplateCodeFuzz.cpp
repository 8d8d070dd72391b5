// Template codes from any text: the classifier and both typed decoders never
// fail fatally, agree with each other, and a decoded template encodes to a
// code that decodes to the same record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/Account/Cli/AccountCli.h"

namespace {

void Check(const std::vector<wchar>& text) {
    const u32 type = AccountTemplateGetCodeType(text.data());
    AccountTemplateDataSkill skill;
    u32 error = 0;
    const bool isSkill = AccountTemplateSkillFromCode(text.data(), &skill, &error);
    if (error != (isSkill ? ACCOUNT_TEMPLATE_ERROR_NONE : ACCOUNT_TEMPLATE_ERROR_DATA))
        __builtin_trap();
    AccountTemplateDataEquip equip;
    const bool isEquip = AccountTemplateEquipFromCode(text.data(), &equip, nullptr);
    if ((type == ACCOUNT_TEMPLATE_CODE_SKILL && !isSkill) || (type == ACCOUNT_TEMPLATE_CODE_EQUIP && !isEquip))
        __builtin_trap();

    std::vector<wchar> code;
    if (isSkill) {
        AccountTemplateSkillToCode(skill, &code);
        AccountTemplateDataSkill back;
        if (!AccountTemplateSkillFromCode(code.data(), &back, nullptr) || std::memcmp(&back, &skill, sizeof(back)))
            __builtin_trap();
    }
    if (isEquip) {
        AccountTemplateEquipToCode(equip, &code);
        AccountTemplateDataEquip back;
        if (!AccountTemplateEquipFromCode(code.data(), &back, nullptr) || std::memcmp(&back, &equip, sizeof(back)))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16)
        return 0;
    // The bytes as characters, as a code typed or pasted in ASCII ...
    std::vector<wchar> text(data, data + size);
    text.push_back(0);
    Check(text);
    // ... and as UTF-16 text, which reaches characters past 0x7F.
    text.assign(size / 2 + 1, 0);
    for (size_t i = 0; i + 1 < size; i += 2)
        text[i / 2] = (wchar)(data[i] | data[i + 1] << 8);
    Check(text);
    return 0;
}
