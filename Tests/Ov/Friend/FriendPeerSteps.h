// The friend list's requests answered by the loopback auth server inside a
// scenario (GcPeerSession.h): the wait until the server has the next request,
// and the answer with the events it gives.
#pragma once

#include <chrono>
#include <string>

#include "Ov/Net/Cli/GcPeerSession.h"

namespace GcScenario {

inline u32 EventCount(u32 type) {
    std::lock_guard<std::mutex> lock(s_lock);
    return Count(type);
}

// Flushes the client's queue between looks, as its timer would.
inline bool WaitRequest() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
        OnContext([] {
            NetGameClientSetFlushInterval(0);
            NetGameClientFlush();
        });
        const bool arrived = s_peer->WaitFor(
            [](const ServerPeerSeen& seen) { return seen.friendRequests.size() > seen.friendRequestsAnswered; }, 20);
        if (arrived)
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
    }
}

// Answers the next request once the server has it, and waits for the result
// events: the entry and the result for an accepted request, the result only
// for a refused one.
inline void Answer(u32 result, const u8* guid, const std::u16string& name, u32 eventType = NET_EVENT_FRIEND) {
    const u32 before = EventCount(eventType);
    CHECK(WaitRequest());
    CHECK(s_peer->AnswerFriendRequest(result, guid, name));
    const u32 want = before + (result || eventType != NET_EVENT_FRIEND ? 1 : 2);
    CHECK(WaitFor([&] { return Count(eventType) >= want; }));
}

}  // namespace GcScenario
