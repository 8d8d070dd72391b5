// Coded strings as a server sends them: little-endian words up to the first
// 0 are the coded string, the words behind it a decoded string. What the
// untrusted-string check admits must then go through every strict pass (the
// decoder's substitution rounds, player resolving, wrapping and joining)
// without a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Text/Private/TextInt.h"
#include "Engine/Text/Text.h"
#include "Fuzz/FuzzInit.h"

namespace {

// Decoded strings for the substitution rounds; the input's own comes first.
const wchar* const s_decoded[] = {
    u"plain", u"%num1% and %str1%", u"%str2%%str3%%num6%", u"100%%", u"open %num2", u"a\tb<c>[sep]\\",
    u"%NUM3%%Str1%%x%",
};
constexpr u32 ROUNDS_MAX = 64;

std::u16string s_name;

const wchar* Resolve(u32 player) {
    if (player % 3 == 0)
        return nullptr;
    return player % 3 == 1 ? TextFromId(player) : s_name.c_str();
}

// The decoder's rounds: leaves first, then every part that became ready.
void Decode(const wchar* coded, const wchar* term, const std::u16string& decoded) {
    TextContext* context = TextContextGet();
    TGrowArray<wchar> source, dest;
    source.Append(coded, (u32)(term - coded));
    TGrowArray<u32> pending;
    CParser::CollectLeafIds(source.Ptr(), source.Term(), &pending);
    for (u32 round = 0; round < ROUNDS_MAX && round < pending.Count(); ++round) {
        const u32 textId = pending[round];
        u64 key = 0;
        CParser::FindKey(source.Ptr(), source.Term(), textId, &key);
        const wchar* text = round ? s_decoded[(textId + round) % std::size(s_decoded)] : decoded.c_str();
        dest.Shrink(0);
        CParser::Substitute(source.Ptr(), source.Term(), textId, text, &dest, &context->decodeIdArray);
        for (u32 id : context->decodeIdArray)
            pending.Add(id);
        context->decodeIdArray.Shrink(0);
        CParser::Validate(dest.Ptr(), dest.Term(), true);
        std::swap(source, dest);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::u16string words;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        words += (char16_t)(data[i] | data[i + 1] << 8);
    const std::size_t end = words.find(u'\0');
    const std::u16string coded = words.substr(0, end);
    const std::u16string decoded = end == std::u16string::npos ? u"" : words.substr(end + 1).c_str();
    s_name = decoded;

    if (!TextValidateCoded(coded.c_str())) {
        TextResolveParams(coded.c_str(), TEXT_PARAM_PLAYER1, TEXT_PARAM_PLAYER3, Resolve);
        TextReleaseBuffers();
        return 0;
    }
    const wchar* term = coded.c_str() + coded.size() + 1;
    Decode(coded.c_str(), term, decoded);
    CodedString resolved = TextResolveParams(coded.c_str(), TEXT_PARAM_PLAYER1, TEXT_PARAM_PLAYER3, Resolve);
    Decode(resolved, resolved + StrLen(resolved) + 1, decoded);
    TextFormat(1, TEXT_PARAM_CODED2, coded.c_str(), TEXT_PARAM_STR1, decoded.c_str(), TEXT_PARAM_END);
    TextConcat(TextFromId(2), coded.c_str());
    TextFormatCoded(coded.c_str(), TEXT_PARAM_NUM1, 5, TEXT_PARAM_END);
    TextReleaseBuffers();
    return 0;
}
