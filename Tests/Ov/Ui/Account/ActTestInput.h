// What the account screens' tests do as the player and the network client
// would: post a net event, press a button, type into an edit.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameTree.h"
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

}  // namespace acttest
