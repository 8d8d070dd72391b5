// Self-replacement's inner pieces and the seams its tests drive.
#pragma once

#include <cstddef>
#include <string>

#include "Base/Os/OsPatch.h"

// The libcrypto wrapper: true when signature is the key's Ed25519 signature of the bytes.
bool OsPatchSigCheck(const u8 key[OS_PATCH_KEY_BYTES], const void* data, std::size_t bytes,
                     const u8 signature[OS_PATCH_SIGNATURE_BYTES]);

// OsPatchFinish for a program running from programPath.
u32 OsPatchFinishProgram(const wchar* programPath);

// A wide string (a path, an argument) as UTF-8.
std::string OsPatchUtf8(const wchar* text);

// Releases the patch lock, as the end of the process would.
void OsPatchUnlock();
