// What the account screens' tests do as the player and the network client
// would: post a net event, press a button, type into an edit; and the texts
// they asked for, held against the demo's.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameTree.h"
#include "Fakes/FakeText.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace acttest {

inline void Post(u32 type, const void* payload, u32 bytes) {
    EventTestPost(type, payload, bytes);
}

inline void PostResult(u32 type, u32 result) {
    Post(type, &result, sizeof(result));
}

inline void Press(FrameId dialog, u32 child) {
    const FrameId button = FrameGetChild(dialog, child);
    ASSERT_TRUE(button) << "child " << child;
    FrameNotifyParent(button, CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
}

// Typing as the edit reports it.
inline void Type(FrameId dialog, u32 child, const wchar* text) {
    const FrameId edit = FrameGetChild(dialog, child);
    ASSERT_TRUE(edit) << "child " << child;
    CtlEditSetText(edit, text);
    FrameNotifyParent(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
}

// The ids of the texts the fake was asked to decode, nested ones too.
inline void CollectTextIds(std::set<u32>* ids) {
    for (const FakeTextRequest& request : FakeText().pending) {
        const std::u16string& coded = request.coded;
        for (size_t i = 0; i < coded.size(); ++i) {
            if (coded[i] != u'\x100')
                continue;
            u32 id = 0;
            size_t k = i + 1;
            for (; k < coded.size() && coded[k] >= u'0' && coded[k] <= u'9'; ++k)
                id = id * 10 + (coded[k] - u'0');
            if (k > i + 1)
                ids->insert(id);
        }
    }
}

// The ids the demo's texts describe.
inline std::set<u32> DescribedTextIds() {
    std::ifstream file(OV_DEMO_TEXTS);
    EXPECT_TRUE(file);
    std::set<u32> described;
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] >= '0' && line[0] <= '9' && line.find('=') != std::string::npos)
            described.insert((u32)std::stoul(line));
    return described;
}

}  // namespace acttest
