// Fake of the text engine (Engine/Text/Text.h): decodings wait until the test
// delivers them, in the order they were asked for. TextFromId gives u"\x100"
// and the id in decimal, TextFormat that and each parameter as "[kind:value]",
// TextAppendFormat the same after the existing text, the buffer forms the
// same into the buffer (each scratch result valid until
// TextReleaseBuffers, as the engine's are). A coded string
// is well formed (TextValidateCoded) when it starts with a unit of 0x100 or
// more, as the fake's coded strings do. TextResolveParams leaves a coded
// string as it is.
#pragma once

#include <string>
#include <vector>

#include "Engine/Text/Text.h"

struct FakeTextRequest {
    std::u16string coded;
    TextDecodeFunc resultFunc;
    void* param;
};

struct FakeTextState {
    std::vector<FakeTextRequest> pending;
    u32 requests = 0;  // TextDecodeAsync calls since the reset
    u32 cancelled = 0;  // requests TextDecodeCancel withdrew
    u32 stringTableCount = 0;  // the count TextSetStringTable installed

    // String files: the download function, and each TextRegisterLanguageFiles
    // call with its names in order.
    TextDownloadFunc downloadFunc = nullptr;
    u32 stringsPerFile = 0;
    struct Files {
        u32 language;
        std::vector<std::u16string> names;
    };
    std::vector<Files> languageFiles;
    u32 language = 0;  // TextSetLanguage
    u32 playerSex = 0;  // TextSetPlayerSex
    u32 updatedMs = 0;  // the sum of TextUpdate's times
};

FakeTextState& FakeText();
// What TextFromId(textId) gives: u"\x100" and the id in decimal.
inline std::u16string FakeTextId(u32 textId) {
    const std::string digits = std::to_string(textId);
    return u"\x100" + std::u16string(digits.begin(), digits.end());
}
void FakeTextReset();
// Completes pending request index with text.
void FakeTextDeliver(std::size_t index, const wchar* text);
// Completes every pending request, decoding a coded string as its characters
// after the first (tests write u"\x100Title" for "Title"). Requests made by
// the callbacks wait for the next call.
void FakeTextDeliverAll();
