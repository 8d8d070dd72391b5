// Property contexts and program identity.
#include "Base/Rtl/RtlProp.h"

#include <cstdlib>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"

namespace {

// Threads with no context of their own all share this one, so its slots are shared between them.
PropContext s_defaultContext;  // zero at load: interactive, every slot empty
PropCreateProc s_createProcs[PROP_SLOTS];
PropDestroyProc s_destroyProcs[PROP_SLOTS];
// Each thread starts with null here, which GetContextSafe turns into the default context.
thread_local PropContext* t_context;

// The procedure table is shared by every context, so clearProcs is true only at exit; clearing it
// for one context would leave the objects of the others undestroyed.
void DestroySlots(PropContext* context, bool clearProcs) {
    for (unsigned slot = PROP_SLOTS; slot-- > 0;) {
        if (s_destroyProcs[slot] && context->slot[slot]) {
            s_destroyProcs[slot](context->slot[slot]);
            // At exit a procedure must not run twice, even if teardown is repeated.
            if (clearProcs)
                s_destroyProcs[slot] = nullptr;
        }
    }
}

}  // namespace

PropContext* PropContextGet() {
    return t_context;
}

void PropContextSet(PropContext* context) {
    t_context = context;
}

bool PropIsDefault() {
    return t_context == nullptr;
}

PropContext* GetContextSafe() {
    return t_context ? t_context : &s_defaultContext;
}

bool PropIsInteractive() {
    PropContext* context = GetContextSafe();
    // PROP_CONTEXT_NONE is not null, so GetContextSafe hands it through, and it must be caught
    // before the dereference.
    if (context == PROP_CONTEXT_NONE)
        return false;
    return context->notInteractive == 0;
}

unsigned PropRegisterCreateProc(unsigned slot, PropCreateProc proc) {
    s_createProcs[slot] = proc;
    return slot;
}

unsigned PropRegisterDestroyProc(unsigned slot, PropDestroyProc proc) {
    s_destroyProcs[slot] = proc;
    return slot;
}

void* PropGet(unsigned slot) {
    PropContext* context = GetContextSafe();
    if (context == PROP_CONTEXT_NONE)
        return nullptr;
    return context->slot[slot];
}

void PropSet(unsigned slot, void* object) {
    PropContext* context = GetContextSafe();
    ASSERT(context != PROP_CONTEXT_NONE);
    context->slot[slot] = object;
}

PropContext* PropContextCreate(u32 flags) {
    // Zeroed memory makes a slot without a create procedure read as null, which DestroySlots
    // skips.
    PropContext* context = (PropContext*)MEMALLOC(sizeof(PropContext), MEM_FLAG_ZERO);
    context->notInteractive = (flags & PROP_FLAG_INTERACTIVE) ? 0 : 1;
    // The new context is made current so that PropGet inside a create procedure reads it; the
    // caller's context comes back afterwards.
    PropContext* remembered = t_context;
    t_context = context;
    if (!(flags & PROP_FLAG_NO_CREATE)) {
        // Later create procedures may read the slots filled before them.
        for (unsigned slot = 0; slot < PROP_SLOTS; ++slot) {
            if (s_createProcs[slot])
                context->slot[slot] = s_createProcs[slot]();
        }
    }
    t_context = remembered;
    return context;
}

void PropContextDestroy(PropContext* context) {
    PropContext* remembered = t_context;
    // Destroy procedures find their module state through PropGet, so the dying context must be
    // current while they run.
    t_context = context;
    DestroySlots(context, false);
    // Never leave the thread pointing at the freed context.
    t_context = (remembered == context) ? nullptr : remembered;
    // Fires if the static default context is passed in, before MemFree could be given memory that
    // is not from the heap.
    ASSERT(context != GetContextSafe());
    MemFree(context);
}

void PropShutdown() {
    PropContext* context = t_context ? t_context : &s_defaultContext;
    // The exiting thread must have no context of its own, or the destroy procedures would look up
    // their state in the wrong one.
    ASSERT(context == &s_defaultContext);
    DestroySlots(context, true);
}

void PropStaticInit() {
    std::atexit(PropShutdown);
}

const wchar* ProgramGetCode() {
    return u"ov1";
}

const char* ProgramGetCodeA() {
    return "ov1";
}

u32 ProgramGetId() {
    return 1;
}

const wchar* ProgramGetShortName() {
    return u"Ov";
}

const wchar* ProgramGetTitle() {
    return u"Orvane";
}

u32 ProgramGetBuild() {
    return 38136;
}
