// A scripted HTTPS client (Ov/Net/Cli/Web/GcWeb.h): every request is
// recorded with its host, scheme, method, port, path, headers and body. A
// request takes the next scripted reply at once, on the caller's thread, or,
// when the script is empty, waits until the test completes it.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "Ov/Net/Cli/Web/GcWeb.h"

struct FakeWebReply {
    u32 code = GC_WEB_DONE;
    u32 status = 200;
    std::string body;
};

struct FakeWebRequest {
    std::string host;
    bool secure = false;
    u32 method = 0;
    u32 port = 0;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool done = false;  // its completion was called
    GcWebCompletion completion = nullptr;
    void* arg = nullptr;

    // The value of the first header of that name; "" without one.
    std::string Header(const std::string& name) const;
};

struct FakeWeb {
    std::deque<FakeWebReply> script;  // replies given at once, first to last
    std::vector<FakeWebRequest> requests;
    unsigned initializations = 0;
    unsigned shutdowns = 0;
};
// The script every call reads; reset it with FakeWebReset().
FakeWeb& FakeWebGet();
void FakeWebReset();
// Completes the request of that index that is still waiting.
void FakeWebComplete(std::size_t index, const FakeWebReply& reply);
// The requests still waiting for their completion.
std::size_t FakeWebWaiting();
