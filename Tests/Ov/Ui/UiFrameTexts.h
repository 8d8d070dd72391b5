// What a screen's frames show, as the text engine's fake heard it: every
// frame that shows a text asks the frame system to decode its coded string,
// and the request waits in the fake until a test delivers it. A frame whose
// text was set again asked again; the older request was withdrawn.
#pragma once

#include <map>
#include <string>

#include "Engine/Frame/FrameTree.h"
#include "Fakes/FakeText.h"

namespace uitexts {

// The frame system's decode request starts with the frame it is for.
struct DecodeRequestHead {
    FrameId frameId;
    u32 param;
};

// The coded texts that wait to be decoded, by frame; a frame showing two
// strings keeps the last one asked for.
inline std::map<FrameId, std::u16string> Waiting() {
    std::map<FrameId, std::u16string> texts;
    for (const FakeTextRequest& request : FakeText().pending) {
        if (request.param)
            texts[((const DecodeRequestHead*)request.param)->frameId] = request.coded;
    }
    return texts;
}

// The fake's coded string of a text id ("\x100" and the id).
inline std::u16string Coded(u32 textId) {
    std::u16string coded = u"\x100";
    for (const char c : std::to_string(textId))
        coded += (char16_t)c;
    return coded;
}

// The coded text of the named child, "" when it shows none.
inline std::u16string Of(FrameId parent, u32 child) {
    const FrameId frame = FrameGetChild(parent, child);
    if (!frame)
        return u"(no frame)";
    const std::map<FrameId, std::u16string> texts = Waiting();
    const auto it = texts.find(frame);
    return it == texts.end() ? std::u16string() : it->second;
}

}  // namespace uitexts
