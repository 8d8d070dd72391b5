// What the account wizards share: a table of pages, each shown in a set of
// the wizard's states, and the one routine that brings the pages, the header
// and the form in line with the state.
#pragma once

#include "Engine/Text/Text.h"
#include "Ov/Ui/Frames/UiWizard.h"

enum : u32 {
    ACT_WIZARD_FOCUS = 0x1,      // focus the page when shown, unless the focus is inside it
    ACT_WIZARD_IF_BACK = 0x2,    // shown only with a back state
    ACT_WIZARD_IF_NEXT = 0x4,    // enabled only with a next state
    ACT_WIZARD_ART_PANEL = 0x8,  // the framed panel behind it
    ACT_WIZARD_NO_MOUSE = 0x10,  // the pointer passes through it
};
// How a page is made: its proc alone, or a game button or text with the
// page's text id.
enum class ActWizardKind : u32 { FRAME, BUTTON, TEXT };

struct ActWizardPage {
    u32 child;
    const wchar* name;
    ActWizardKind kind;
    FrameProc proc;
    u32 styles;
    TextId text;  // BUTTON and TEXT
    u32 states;   // bit s: shown in state s
    i32 layer;
    u32 flags;
    u32 titleBar;  // the parameter of the title-bar art behind its top; 0 for none
};
constexpr u32 ActWizardStates(std::initializer_list<u32> states) {
    u32 mask = 0;
    for (const u32 s : states)
        mask |= 1u << s;
    return mask;
}
constexpr u32 ACT_WIZARD_ALL_STATES = ~0u;

// Shows the pages of the current state (made on first use) and hides the
// others, sets the header on the child headerChild and applies the form.
void ActWizardUpdate(FrameId wizard, const UiInterfaceState& state, const ActWizardPage* pages, u32 count,
                     u32 headerChild, TextId header, const wchar* form);
// Enables or disables every page that exists.
void ActWizardEnablePages(FrameId wizard, const ActWizardPage* pages, u32 count, bool enabled);
// The wizard fades out and frees itself and tells its parent it is done;
// it takes no input meanwhile. False when the parent destroyed it already.
bool ActWizardClose(FrameId wizard);
// The art band along the bottom; the pointer passes through.
int ActWizardBottomBarProc(const FrameMsgHdr* hdr, const void* msg, void* out);
