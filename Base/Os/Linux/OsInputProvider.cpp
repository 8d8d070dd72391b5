// Providers of the platform's input services: on-screen keyboards that add
// input of their own, and the clipboard. Each list is kept in descending
// priority; the first available provider serves.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsInput.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"

namespace {

// Keeps two priority lists, one of keyboard providers and one of clipboard providers, and routes
// each request through them. Showing or hiding the keyboard and reading or writing the clipboard
// go to the first provider that reports itself available at that moment, while the callback run
// visits the whole keyboard list. The lists take no lock, so calls must not overlap.
template <class T>
class ProviderList {
public:
    void Register(T* provider, u32 priority) {
        auto* node = (Node*)MEMALLOC(sizeof(Node), 0);
        node->provider = provider;
        node->priority = priority;
        Node** link = &m_head;
        // Equal priorities are passed over, so the earlier registration stays in front: adding a
        // second 5 to 5, 3 gives 5, new 5, 3.
        while (*link && (*link)->priority >= priority)
            link = &(*link)->next;
        node->next = *link;
        *link = node;
    }

    void Unregister(T* provider) {
        // Walking the links rather than the nodes lets the head be removed like any other node.
        // Only the first match goes, so a provider registered twice needs two calls; an unknown
        // one changes nothing.
        for (Node** link = &m_head; *link; link = &(*link)->next) {
            if ((*link)->provider == provider) {
                Node* node = *link;
                *link = node->next;
                MemFree(node);
                return;
            }
        }
    }

    T* FirstAvailable() const {
        for (Node* node = m_head; node; node = node->next) {
            if (node->provider->IsAvailable())
                return node->provider;
        }
        return nullptr;
    }

    // Every provider in list order; one may unregister itself meanwhile.
    template <class F>
    void ForEach(F call) const {
        for (Node* node = m_head; node;) {
            // Read before the call, because a provider that unregisters itself frees this node.
            // The call must not unregister the provider that follows, whose node is already held
            // here.
            Node* next = node->next;
            call(node->provider);
            node = next;
        }
    }

private:
    // The list owns its nodes but not the providers, which must outlive their registration.
    struct Node {
        T* provider;
        u32 priority;
        Node* next;
    };
    Node* m_head = nullptr;
};

ProviderList<OsInputProvider> s_inputProviders;
ProviderList<OsClipboardProvider> s_clipboardProviders;

}  // namespace

// ---------------------------------------------------------------------------
// On-screen keyboards
// ---------------------------------------------------------------------------
void OsInputRegisterProvider(OsInputProvider* provider, u32 priority) {
    s_inputProviders.Register(provider, priority);
}

void OsInputUnregisterProvider(OsInputProvider* provider) {
    s_inputProviders.Unregister(provider);
}

int OsInputOskShow(const float rect[4]) {
    OsInputProvider* provider = s_inputProviders.FirstAvailable();
    return provider ? provider->OskShow(rect) : 0;
}

void OsInputOskHide() {
    if (OsInputProvider* provider = s_inputProviders.FirstAvailable())
        provider->OskHide();
}

// Availability is not asked here, so a provider that is currently unavailable still gets its
// callbacks run.
void OsInputRunProviderCallbacks(OsInputTranslateProc translate, void* queue) {
    s_inputProviders.ForEach([&](OsInputProvider* provider) { provider->RunCallbacks(translate, queue); });
}

// Called for every page of candidates: the same line is not repeated.
void OsInputPressPageDown() {
    LogMsgThrottled(LOG_PERF, __FILE__, __LINE__, u"not supported: OsInputPressPageDown");
}

void OsInputPressPageUp() {
    LogMsgThrottled(LOG_PERF, __FILE__, __LINE__, u"not supported: OsInputPressPageUp");
}

// ---------------------------------------------------------------------------
// Clipboard
// ---------------------------------------------------------------------------
void OsClipboardRegisterProvider(OsClipboardProvider* provider, u32 priority) {
    s_clipboardProviders.Register(provider, priority);
}

void OsClipboardUnregisterProvider(OsClipboardProvider* provider) {
    s_clipboardProviders.Unregister(provider);
}

// The array must arrive empty, and maxChars includes the terminator: 8 leaves room for 7
// characters, and 1 always yields an empty string. The returned pointer is into the caller's
// array.
const wchar* OsClipboardGetText(u32 maxChars, TGrowArray<wchar>* text) {
    ASSERT(maxChars);
    ASSERT(text);
    ASSERT(!text->Count());
    if (OsClipboardProvider* provider = s_clipboardProviders.FirstAvailable()) {
        provider->GetText(maxChars, text);
        // A provider's slip must not overrun the caller's room.
        if (text->Count() > maxChars - 1)
            text->SetCount(maxChars - 1);
    }
    // Added even when no provider served, so the caller gets an empty string rather than null.
    text->Add(0);
    return text->Ptr();
}

void OsClipboardSetText(const wchar* text) {
    ASSERT(text);
    if (OsClipboardProvider* provider = s_clipboardProviders.FirstAvailable())
        provider->SetText(text);
}
