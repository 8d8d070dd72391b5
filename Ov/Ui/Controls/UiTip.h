// Tip frames of a coded text or of content that follows UI messages.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"

// UiTipTextProc: a tip frame (UiCtlTipProc chrome) showing the coded text it
// is created with. Frame styles cap its width; without either it is 400.
enum : u32 {
    UI_TIP_STYLE_NARROW = 0x1000,  // at most 200 wide
    UI_TIP_STYLE_WIDE = 0x2000,    // at most 600 wide
};
int UiTipTextProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The width a text tip with the styles takes of the width offered.
float UiTipWidth(u32 styles, float offered);

// The text of a content tip, which may follow UI messages. The tip deletes it.
class UiTipContent {
public:
    virtual ~UiTipContent() = default;
    virtual CodedString GetText() = 0;
    // Any message the tip frame gets (its UI messages too); true when the
    // text must be read again.
    virtual bool OnMessage(const FrameMsgHdr* hdr, const void* msg, void* out) = 0;
    // The UI messages the tip frame must receive.
    virtual void GetMessages(TGrowArray<u32>* messages) = 0;
};
// The create parameter of UiTipContentProc: makes a new content object.
struct UiTipFactory {
    UiTipContent* (*create)(const UiTipFactory* factory);
};
int UiTipContentProc(const FrameMsgHdr* hdr, const void* msg, void* out);
