// The item client's server messages through the game channel's decoder, with
// the stores beside its records in view: book texts, files, markets,
// assignments and pick-ups among the item, bag and inventory messages, in any
// order and with any values. Any stream is handled or refused without harm;
// a market announcement names one of the six markets; after each input the
// downloads finish, every assignment's time runs out and the client is
// cleared, leaving no timer behind.
#include <cstddef>
#include <cstdint>

#include "Engine/Event/Event.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeDownload.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/ItemPartsMsgFuzzInit.h"
#include "Fuzz/MsgFuzzPieces.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Item/ItemMsg.h"

void ItemPartsMsgFuzzStaticInit() {
    MsgFuzzInit();
    EventStaticInit();
    ItemMsgStaticInit();
    ItemCliSetCompositeManifestQuery(CompositeGetManifestFiles);
}

namespace {

constexpr u32 MARKETS = 6;
// Past every duration the client keeps: 2^31 ms.
constexpr u32 LONGEST_MS = 0x80000000u;

int ListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == ITEM_UI_MARKET_CHANGED) {
        if (*(const u32*)msg >= MARKETS)
            __builtin_trap();
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started;
    if (!s_started) {
        FuzzFramesStart(1);
        const FrameId listener = FrameCreate(0, 0, 0, ListenerProc, nullptr, nullptr);
        FrameRegisterMessage(listener, ITEM_UI_MARKET_CHANGED);
        s_started = true;
    }
    FakeDownloadGet().busy = true;
    ItemCliEnableFileTracking(1);
    MsgFuzzFeedGameChannel(data, size);
    FakeDownloadComplete();
    FakeAgentRunTimers(FakeAgentGet().time + LONGEST_MS);
    ItemCliReset();
    if (FakeAgentTimerCount())
        __builtin_trap();
    FakeDownloadGet() = {};
    FuzzFramesEndInput();
    return 0;
}
