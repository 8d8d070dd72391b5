// Wizards: the page flow of a multi-page window, the shared buttons and the
// store window's pieces.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/FrameMsg.h"

// The current page of a multi-page window and, per page, the page "next" and
// the page "back" lead to, so that a wizard can branch and still return the
// way it came. UI_STATE_LINK_NONE is no page; using it as one is a
// programming error.
constexpr u32 UI_STATE_LINK_NONE = ~0u;
class UiInterfaceState {
public:
    explicit UiInterfaceState(u32 count);
    UiInterfaceState(u32 count, u32 initial);

    u32 GetState() const { return m_current; }
    u32 GetNextState() const;
    u32 GetBackState() const;
    void SetNextState(u32 toState);
    // The current page leads nowhere "next" again.
    void ClearNextState();
    void SetNextStateOf(u32 fromState, u32 toState);
    void SetBackStateOf(u32 fromState, u32 toState);
    // Moves without touching a link.
    void SetState(u32 newState);
    // The page takes the current page's place in the chain: the page before
    // the current one leads to it and it leads back there. False, with no
    // change, when it is the current page.
    bool GoToState(u32 newState);
    // To the current page's next, which then leads back here.
    u32 GoNext();
    u32 GoBack();
    bool ValidateState(u32 state) const { return state < m_count; }

private:
    struct Links {
        u32 next = UI_STATE_LINK_NONE;
        u32 back = UI_STATE_LINK_NONE;
    };
    u32 m_current = UI_STATE_LINK_NONE;
    u32 m_count;
    TArray<Links> m_links;
};

// Classes that layout tables name: game buttons with the shared captions and
// style bits, and the store window's pieces.
enum : u32 {
    UI_WIZARD_TEXT_CANCEL = 24,
    UI_WIZARD_TEXT_PREV = 27,
    UI_WIZARD_TEXT_NEXT = 28,
    UI_STORE_TEXT_CHECKOUT_NEXT = 37736,
    UI_STORE_TEXT_WARNING = 40542,
    UI_STORE_TEXT_LOGO = 33141,
};
enum : u32 {
    UI_STORE_ART_TOP_BAR = 200563,  // 256 x 8
    UI_STORE_ART_LOGO = 134737,     // 512 x 128
};
// Broadcast by the store's logo as it draws, with an empty record.
constexpr u32 UI_STORE_MSG_LOGO_DRAWN = 0x20000004;
int UiCancelButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiNextButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiPrevButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int StoreCheckoutNextButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int StoreWarningTextProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int StoreTopBarProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Clicking it notifies the parent FRAME_NOTIFY_EX.
int StoreLogoProc(const FrameMsgHdr* hdr, const void* msg, void* out);
