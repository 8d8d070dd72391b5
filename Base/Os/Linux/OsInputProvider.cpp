// Input providers: platform clients that can show an on-screen keyboard and
// add input of their own. Kept in descending priority.
#include "Base/Os/OsInput.h"
#include "Base/Os/OsMem.h"

namespace {

struct ProviderNode {
    OsInputProvider* provider;
    u32 priority;
    ProviderNode* next;
};

ProviderNode* s_providers;

OsInputProvider* FirstAvailable() {
    for (ProviderNode* node = s_providers; node; node = node->next) {
        if (node->provider->IsAvailable())
            return node->provider;
    }
    return nullptr;
}

}  // namespace

void OsInputRegisterProvider(OsInputProvider* provider, u32 priority) {
    auto* node = (ProviderNode*)MEMALLOC(sizeof(ProviderNode), 0);
    node->provider = provider;
    node->priority = priority;
    ProviderNode** link = &s_providers;
    while (*link && (*link)->priority >= priority)
        link = &(*link)->next;
    node->next = *link;
    *link = node;
}

void OsInputUnregisterProvider(OsInputProvider* provider) {
    for (ProviderNode** link = &s_providers; *link; link = &(*link)->next) {
        if ((*link)->provider == provider) {
            ProviderNode* node = *link;
            *link = node->next;
            MemFree(node);
            return;
        }
    }
}

int OsInputOskShow(const float rect[4]) {
    OsInputProvider* provider = FirstAvailable();
    return provider ? provider->OskShow(rect) : 0;
}

void OsInputOskHide() {
    if (OsInputProvider* provider = FirstAvailable())
        provider->OskHide();
}

void OsInputRunProviderCallbacks(OsInputTranslateProc translate, void* queue) {
    for (ProviderNode* node = s_providers; node;) {
        ProviderNode* next = node->next;  // a provider may unregister itself
        node->provider->RunCallbacks(translate, queue);
        node = next;
    }
}
