// The environment name table: every texture name of every environment record
// is held once, with a count of the records that use it, so that records
// compare names by pointer.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Map/Environment/Private/EnvPrivate.h"

namespace {

struct EnvName : CHashKeyStrPtrI {
    THashLink<EnvName> hashLink;
    u32 refs = 0;
};

HASH_DECLARE(EnvName, CHashKeyStrPtrI, hashLink) & NameTable() {
    static HASH_DECLARE(EnvName, CHashKeyStrPtrI, hashLink) s_names;
    return s_names;
}

const wchar** RecordNames(EnvSettings* r, u32 i) {
    const wchar** names[ENV_RECORD_NAMES] = {&r->waterTexture1, &r->waterTexture2,   &r->cloudTexture,
                                             &r->auxTexture,    &r->sunTexture,      &r->skyTextures[0],
                                             &r->skyTextures[1], &r->skyTextures[2]};
    return names[i];
}

}  // namespace

const wchar* EnvNameIntern(const wchar* name) {
    ASSERT(name);
    EnvName* entry = NameTable().Find(name);
    if (!entry) {
        entry = new EnvName;
        entry->SetString(StrDup(name));
        NameTable().Add(entry);
    }
    // Locked, as the other shared name caches count.
    __atomic_add_fetch(&entry->refs, 1, __ATOMIC_SEQ_CST);
    return entry->GetString();
}

void EnvNameRelease(const wchar* name) {
    EnvName* entry = NameTable().Find(name);
    ASSERT(entry);
    if (__atomic_sub_fetch(&entry->refs, 1, __ATOMIC_SEQ_CST))
        return;
    NameTable().Remove(entry);
    MemFree((void*)entry->GetString());
    delete entry;
}

u32 EnvNameRefCount(const wchar* name) {
    const EnvName* entry = NameTable().Find(name);
    return entry ? entry->refs : 0;
}

void EnvRecordAcquireNames(EnvSettings* record) {
    for (u32 i = 0; i < ENV_RECORD_NAMES; ++i) {
        const wchar** name = RecordNames(record, i);
        if (*name)
            *name = EnvNameIntern(*name);
    }
}

void EnvRecordReleaseNames(EnvSettings* record) {
    for (u32 i = 0; i < ENV_RECORD_NAMES; ++i) {
        const wchar** name = RecordNames(record, i);
        if (*name)
            EnvNameRelease(*name);
    }
}
