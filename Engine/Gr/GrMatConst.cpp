// Named shader constants: one process-wide registry that gives every name a
// small id and the number of four-float registers it occupies. Entries are
// never freed, so ids and names stay valid for the life of the process. No
// lock: the registry belongs to the graphics thread.
#include <cstdlib>
#include <cstring>
#include <new>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/Private/GrMatConst.h"

namespace {

struct MatConst {
    const char* name;  // the characters right after the entry
    u32 id;
    u32 registerCount;
    THashLink<MatConst> link;
};

// Case-sensitive names.
struct MatConstKey {
    using Key = const char*;
    static u32 Hash(const char* key) { return StrHashA(key); }
    template <class N>
    static u32 NodeHash(const N* node) {
        return StrHashA(node->name);
    }
    template <class N>
    static bool Equal(const N* node, const char* key) {
        return !StrCmpA(node->name, key);
    }
};

using MatConstTable = HASH_DECLARE(MatConst, MatConstKey, link);

MatConstTable* s_constants;
u32 s_nextId;

MatConstTable& Constants() {
    ASSERT(s_constants);
    return *s_constants;
}

// At exit, before the leak report: entries are never freed before then.
void MatConstShutdown() {
    if (!s_constants)
        return;
    while (MatConst* entry = s_constants->Head()) {
        s_constants->Remove(entry);
        entry->~MatConst();
        MemFree(entry);
    }
    delete s_constants;
    s_constants = nullptr;
}

}  // namespace

void GrMatConstStaticInit() {
    if (s_constants)
        return;
    s_constants = new MatConstTable;
    std::atexit(MatConstShutdown);
}

u32 GrMatConstRegister(const char* name, u32 registerCount) {
    ASSERT(name);
    MatConstTable& table = Constants();
    if (MatConst* entry = table.Find(name)) {
        if (entry->registerCount != registerCount) {
            LogMsgA(LOG_ERROR, "Constant %s already specified as %u registers not %u.", name, entry->registerCount,
                    registerCount);
            // Earlier users sized the constant; a larger request never widens it.
            if (registerCount < entry->registerCount)
                entry->registerCount = registerCount;
        }
        return entry->id;
    }
    const std::size_t chars = StrLenA(name) + 1;
    void* block = MEMALLOC(sizeof(MatConst) + chars, 0);
    MatConst* entry = new (block) MatConst{};
    char* text = (char*)(entry + 1);
    std::memcpy(text, name, chars);
    entry->name = text;
    entry->id = s_nextId++;
    entry->registerCount = registerCount;
    table.Add(entry);
    return entry->id;
}

u32 GrMatConstGetId(const char* name) {
    return GrMatConstRegister(name, 1);
}

const char* GrMatConstGetName(u32 id) {
    const MatConstTable& table = Constants();
    for (const MatConst* entry = table.Head(); entry; entry = table.Next(entry)) {
        if (entry->id == id)
            return entry->name;
    }
    return "";
}
