/*
 * Serves clipboard text from one static state through one static provider, which is registered on
 * install and unregistered on removal.
 */
#include "Fakes/FakeClipboard.h"

#include <algorithm>

namespace {

constexpr u32 FAKE_PRIORITY = 0xFFFFFFFF;

FakeClipboard s_state;

class Provider final : public OsClipboardProvider {
public:
    int IsAvailable() override { return 1; }
    void GetText(u32 maxChars, TGrowArray<wchar>* text) override {
        ++s_state.gets;
        // One character of maxChars is held back: with maxChars 4, "hello" gives "hel".
        text->Append(s_state.text.data(), (u32)std::min<size_t>(s_state.text.size(), maxChars - 1));
    }
    void SetText(const wchar* text) override {
        ++s_state.sets;
        s_state.text = text;
    }
};

Provider s_provider;
bool s_installed;

}  // namespace

FakeClipboard* FakeClipboardInstall() {
    // A repeated install clears text and counts, but does not register the provider again.
    s_state = FakeClipboard();
    if (!s_installed)
        OsClipboardRegisterProvider(&s_provider, FAKE_PRIORITY);
    s_installed = true;
    return &s_state;
}

void FakeClipboardRemove() {
    OsClipboardUnregisterProvider(&s_provider);
    s_installed = false;
}
