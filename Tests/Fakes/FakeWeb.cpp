/*
 * Plays the HTTPS client from a script: GcWebRequest records the request, then either finishes it
 * at once with the next scripted reply or leaves it waiting for FakeWebComplete or GcWebShutdown.
 * All three routes end in Finish, which calls the completion once per request. Requests are named
 * by their index in the record, which stays valid until FakeWebReset.
 */
#include "Fakes/FakeWeb.h"

#include "Base/Os/OsErr.h"

namespace {

void Finish(std::size_t index, const FakeWebReply& reply) {
    FakeWebRequest& request = FakeWebGet().requests[index];
    ASSERT(!request.done);
    // Marked before the completion runs, so a nested shutdown or waiting count does not take this
    // request again.
    request.done = true;
    const GcWebCompletion completion = request.completion;
    void* const arg = request.arg;
    // The completion may make further requests, which move the vector.
    if (reply.code != GC_WEB_DONE) {
        completion(reply.code, nullptr, arg);
        return;
    }
    // The reply handed over points into this local copy, so its bytes last only until the
    // completion returns.
    const std::string body = reply.body;
    const GcWebReply web{reply.status, (u32)body.size(), (const u8*)body.data()};
    completion(GC_WEB_DONE, &web, arg);
}

}  // namespace

std::string FakeWebRequest::Header(const std::string& name) const {
    for (const auto& header : headers) {
        // The comparison is exact, letter case included.
        if (header.first == name)
            return header.second;
    }
    return {};
}

FakeWeb& FakeWebGet() {
    static FakeWeb s_fake;
    return s_fake;
}

void FakeWebReset() {
    // Requests still waiting are dropped without their completion being called.
    FakeWebGet() = {};
}

void FakeWebComplete(std::size_t index, const FakeWebReply& reply) {
    ASSERT(index < FakeWebGet().requests.size());
    Finish(index, reply);
}

std::size_t FakeWebWaiting() {
    std::size_t waiting = 0;
    for (const FakeWebRequest& request : FakeWebGet().requests)
        waiting += request.done ? 0 : 1;
    return waiting;
}

void GcWebInitialize() {
    ++FakeWebGet().initializations;
}

void GcWebShutdown() {
    ++FakeWebGet().shutdowns;
    // The size is read again each round, so a request left waiting by a completion during shutdown
    // is failed too.
    for (std::size_t i = 0; i < FakeWebGet().requests.size(); ++i) {
        if (!FakeWebGet().requests[i].done)
            Finish(i, {GC_WEB_FAILED, 0, {}});
    }
}

void GcWebRequest(const char* host, bool secure, u32 method, u32 port, const char* path, u32 headerCount,
                  const GcWebHeader* headers, u32 bodyBytes, const void* body, GcWebCompletion completion,
                  void* arg) {
    ASSERT(host && path && completion);
    if (method != GC_WEB_GET && method != GC_WEB_POST)
        ErrFatal("No valid case for switch variable 'method'", __FILE__, __LINE__);
    FakeWebRequest request;
    request.host = host;
    request.secure = secure;
    request.method = method;
    request.port = port;
    request.path = path;
    for (u32 i = 0; i < headerCount; ++i)
        request.headers.emplace_back(headers[i].name, headers[i].value);
    if (bodyBytes)
        request.body.assign((const char*)body, bodyBytes);
    request.completion = completion;
    request.arg = arg;
    FakeWebGet().requests.push_back(std::move(request));
    if (FakeWebGet().script.empty())
        return;
    // Copied and removed before finishing, so a completion that makes another request takes the
    // following reply.
    const FakeWebReply reply = FakeWebGet().script.front();
    FakeWebGet().script.pop_front();
    Finish(FakeWebGet().requests.size() - 1, reply);
}
