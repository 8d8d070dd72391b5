// The trade client's server messages through the game channel's decoder: any
// stream, cut into pieces where the input says, is handled or refused without
// harm, whichever of the 10 messages it holds and in whatever order, with the
// player's requests pending as the input's last byte chooses. No offer grows
// past its rows, and a request is pending only while a trade is open or
// waits for its reply.
#include <cstddef>
#include <cstdint>

// The start-up's declaration comes before the fuzz start-up that calls it.
#include "Fuzz/TradeMsgFuzzInit.h"

#include "Engine/Event/Event.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/MsgFuzzPieces.h"
#include "Ov/Trade/TradeCli.h"
#include "Ov/Trade/TradeMsg.h"

void TradeMsgFuzzStaticInit() {
    MsgFuzzInit();
    EventStaticInit();
    TradeMsgStaticInit();
}

namespace {

void CheckOffers() {
    u32 gold, count;
    const TradeItem* items;
    TradeCliGetOwnOffer(&gold, &count, &items);
    if (count > TRADE_OFFER_ROWS_MAX)
        __builtin_trap();
    TradeCliGetPartnerOffer(&gold, &count, &items);
    if (count > TRADE_OFFER_ROWS_MAX)
        __builtin_trap();
}

// One request of the player's, as the choice says; each may be refused.
void Request(u32 choice) {
    switch (choice % 8) {
    case 0: TradeCliCancel(); break;
    case 1: TradeCliAccept(); break;
    case 2: TradeCliOfferItem(choice, choice >> 3); break;
    case 3: TradeCliRevokeAccept(); break;
    case 4: TradeCliRemoveItem(choice); break;
    case 5: TradeCliModifyOffer(); break;
    case 6: TradeCliSubmitOffer(choice * 100); break;
    default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFramesStart(1);
    MsgTestPipe pipe(MSG_CHANNEL_GAME);
    if (pipe.Open() != 1)
        __builtin_trap();
    FakeNetGameClientGet().gameConn = pipe.conn;
    const u32 choice = size ? data[size - 1] : 0;
    Request(choice);
    MsgFuzzFeedPieces(data, size, false, [&](const uint8_t* bytes, u32 piece) {
        const u32 taken = pipe.Feed(bytes, piece);
        CheckOffers();
        Request(choice >> 3);
        return taken;
    });
    CheckOffers();
    // The next input starts with no trade.
    TradeCliReset();
    TradeCliSetPartnerName(nullptr);
    FakeNetGameClientGet().gameConn = nullptr;
    FuzzFramesEndInput();
    return 0;
}
