// The portal's replies: any bytes are read as an XML document (every
// element's text and attributes taken into buffers of two sizes), then handed
// to the web gate as the reply to each of its requests, with a success and
// with a refusal status. Each request must end in exactly one notification,
// with a result, and with an alias list within its limits; GUIDs, aliases,
// sessions, security tokens and error attributes come from the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Base/Os/OsInit.h"
#include "Fakes/FakeSspi.h"
#include "Fakes/FakeWeb.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"
#include "GcPortalWeb.h"
#include "GcPortalXml.h"

namespace {

u32 s_notes;
bool s_bad;

void OnNotify(u32 code, const GcPortalResult* payload, void*) {
    ++s_notes;
    if (code == PORTAL_NOTIFY_ACCOUNTS) {
        const auto* accounts = (const GcPortalAccountsNotify*)payload;
        if (accounts->count > PORTAL_ALIASES_MAX || (payload->result && accounts->count))
            s_bad = true;
        for (u32 i = 0; i < accounts->count; ++i) {
            const wchar* alias = accounts->aliases[i];
            u32 chars = 0;
            while (alias[chars])
                ++chars;
            if (!chars || chars > PORTAL_ALIAS_CHARS)
                s_bad = true;
        }
    }
}

void ReadAll(const char* text, u32 bytes) {
    GcXmlDoc doc;
    if (!doc.Parse(text, bytes))
        return;
    char small[8];
    char large[512];
    for (u32 el = 0; el < doc.Count(); ++el) {
        u32 length = 0;
        if (doc.Text(el, large, sizeof(large), &length) && (length >= sizeof(large) || std::strlen(large) > length))
            __builtin_trap();
        if (doc.Text(el, small, sizeof(small), &length) && length >= sizeof(small))
            __builtin_trap();
        for (const char* name : {"code", "line", "server", "module"}) {
            doc.Attr(el, name, small, sizeof(small));
            doc.Attr(el, name, large, sizeof(large));
        }
        doc.Child(el, "Row");
    }
}

// One operation of the gate whose every request is answered with the input;
// it must be told once.
void Answer(void (*start)(), const FakeWebReply& reply) {
    FakeWebGet().script = {reply, reply, reply};
    s_notes = 0;
    start();
    if (s_notes != 1 || s_bad || GcPortalWebIsBusy())
        __builtin_trap();
}

void OpenSession() {
    FakeWebGet().script = {{GC_WEB_DONE, 200, "<Reply><Session>s</Session></Reply>"},
                           {GC_WEB_DONE, 200, "<Reply><UserId>00112233-4455-6677-8899-aabbccddeeff</UserId></Reply>"}};
    s_notes = 0;
    GcPortalWebLogin(u"user", u"pw");
    if (s_notes != 1)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > GC_WEB_REPLY_MAX)
        return 0;
    FuzzLogBudget budget;
    const char* text = (const char*)data;
    ReadAll(text, (u32)size);

    static const bool s_setUp = [] {
        GcPortalWebInitialize(u"127.0.0.1:4443");
        GcPortalWebSetNotify(OnNotify, nullptr);
        return true;
    }();
    (void)s_setUp;
    FakeWebReset();
    FakeSspiGet() = {};
    s_bad = false;
    const std::string body(text, size);
    for (const u32 status : {200u, 403u}) {
        const FakeWebReply reply{GC_WEB_DONE, status, body};
        // The session request itself, and the login's replies after a session.
        Answer([] { GcPortalWebLogin(u"user", u"pw"); }, reply);
        FakeWebGet().script = {{GC_WEB_DONE, 200, "<Reply><Session>s</Session></Reply>"}, reply, reply};
        s_notes = 0;
        GcPortalWebLogin(u"DOM\\user", u"");  // integrated: the input's KeyData goes to the package
        if (s_notes != 1 || GcPortalWebIsBusy())
            __builtin_trap();
        OpenSession();
        Answer([] { GcPortalWebGetAccounts(u"ov1"); }, reply);
        Answer([] { GcPortalWebGetToken(u"ov1", u"alias"); }, reply);
        Answer([] { GcPortalWebSubmitOtp(u"123456", false); }, reply);
    }
    if (FakeSspiGet().buffersOut)
        __builtin_trap();
    return 0;
}
