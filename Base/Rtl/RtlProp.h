// Property contexts: the home of every module's per-instance state, one
// object per numbered slot of the calling thread's context; and the program's
// identity (code, id, names, build).
#pragma once

#include "Base/Rtl/RtlTypes.h"

constexpr unsigned PROP_SLOTS = 24;

// Slot numbers with an owner; 4, 7, 13, 18, 20, 21 and 23 have none.
enum : unsigned {
    PROP_SLOT_RANDOM = 0,
    PROP_SLOT_TIME = 1,
    PROP_SLOT_AGENT = 2,
    PROP_SLOT_EVENT = 3,
    PROP_SLOT_MAP = 5,
    PROP_SLOT_TEXT = 6,
    PROP_SLOT_FILECLI = 8,
    PROP_SLOT_MSG = 9,
    PROP_SLOT_ACCOUNT = 10,
    PROP_SLOT_CHAR = 11,
    PROP_SLOT_CINEMATIC = 12,
    PROP_SLOT_GADGET = 14,
    PROP_SLOT_GUILD = 15,
    PROP_SLOT_ITEM = 16,
    PROP_SLOT_MISSION = 17,
    PROP_SLOT_PARTY = 19,
    PROP_SLOT_TRADE = 22,
};

class PropContext {
public:
    void* slot[PROP_SLOTS];
    u32 notInteractive;  // 0: created interactive
};

// PropContextCreate flags
enum : u32 {
    PROP_FLAG_INTERACTIVE = 1,
    PROP_FLAG_NO_CREATE = 2,  // leave every slot 0; run no create procedure
};

// A current-context value with all bits set counts as no context at all:
// PropGet returns null and PropSet is fatal.
#define PROP_CONTEXT_NONE (reinterpret_cast<PropContext*>(~(std::uintptr_t)0))

using PropCreateProc = void* (*)();
using PropDestroyProc = void (*)(void* object);

PropContext* PropContextGet();
void PropContextSet(PropContext* context);
bool PropIsDefault();
// The calling thread's context, or the static default context.
PropContext* GetContextSafe();
bool PropIsInteractive();

// Called only during start-up, before a second thread exists. Return the slot.
unsigned PropRegisterCreateProc(unsigned slot, PropCreateProc proc);
unsigned PropRegisterDestroyProc(unsigned slot, PropDestroyProc proc);

// Slots are constants 0..23; they are not checked.
void* PropGet(unsigned slot);
void PropSet(unsigned slot, void* object);

// Create procedures run in slot order with the new context current; destroy
// procedures in reverse order, skipping empty slots.
PropContext* PropContextCreate(u32 flags);
void PropContextDestroy(PropContext* context);

// Exit-time teardown of the default context; each destroy procedure runs at
// most once. Registered with atexit by PropStaticInit.
void PropShutdown();
void PropStaticInit();

// Program identity.
const wchar* ProgramGetCode();
const char* ProgramGetCodeA();
u32 ProgramGetId();
const wchar* ProgramGetShortName();
const wchar* ProgramGetTitle();
u32 ProgramGetBuild();
