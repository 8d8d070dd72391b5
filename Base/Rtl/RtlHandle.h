// Opaque handles: the address of a HandleRec that points at a
// reference-counted object and carries its kind's four-character access key.
#pragma once

#include <atomic>

#include "Base/Rtl/RtlTypes.h"

class CHandleObject {
public:
    CHandleObject() = default;
    CHandleObject(const CHandleObject&) = delete;
    CHandleObject& operator=(const CHandleObject&) = delete;
    virtual ~CHandleObject();

    // Handles on the object; changed only by HandleCreate / HandleClose.
    std::atomic<u32> m_refCount{0};
};

struct HandleRec;
using HHandle = HandleRec*;
using FHandleClose = void (*)(HHandle handle);
using FHandleDuplicate = void (*)(HHandle oldHandle, HHandle newHandle);

struct HandleRec {
    CHandleObject* object;     // null while free
    union {
        const char* typeName;  // the kind, e.g. "HFile"
        HandleRec* nextFree;
    };
    u32 accessKey;             // 0 accepts any key; 0xFFFFFFFF while free
    FHandleClose closeProc;
    FHandleDuplicate duplicateProc;
};

// Four-character code in reading order: HANDLE_KEY('f','i','l','e') == 0x66696C65.
constexpr u32 HANDLE_KEY(char a, char b, char c, char d) {
    return (u32)(u8)a << 24 | (u32)(u8)b << 16 | (u32)(u8)c << 8 | (u32)(u8)d;
}

HHandle HandleCreate(CHandleObject* object, const char* typeName, u32 accessKey, FHandleClose closeProc,
                     FHandleDuplicate duplicateProc);
// Null for a null handle; a wrong key is fatal.
CHandleObject* HandleGetObject(HHandle handle, u32 accessKey);
// Drops one reference (the last one deletes the object), then runs closeProc.
void HandleClose(HHandle handle);
void HandleCloseSafe(HHandle handle);
HHandle HandleDuplicate(HHandle handle);

// Live handles and allocated chunks of 256 records (diagnostics).
void HandleGetCounts(u32* allocCount, u32* chunkCount);
