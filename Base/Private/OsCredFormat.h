// The saved credential's file format (OsCred), open to the tests and the fuzzer.
#pragma once

#include <cstddef>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

// Decodes a whole credential file into terminated texts; false (and nothing
// decoded) when the bytes are malformed. The caller wipes the secret.
bool OsCredDecode(const u8* bytes, std::size_t size, std::vector<wchar>* user,
                  std::vector<wchar>* secret);
