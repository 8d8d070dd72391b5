// The constant table writer: reads the readable descriptions of the game's
// tables and writes their C++ sources. Rows and bounds the description names
// are exact; every other value is deterministic filler of the right shape.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

// A description file: "key = value value ..." lines; "#" starts a comment,
// a line ending in "\" continues on the next.
class ConstDataDesc {
public:
    // False (with a message on stderr) when the file cannot be read or a line
    // is not of that form.
    bool Load(const std::string& path);
    bool Has(const std::string& key) const;
    // The values of a key; a missing key or a value that is not a number is
    // fatal for the tool (stderr, exit 1): a description is ours.
    std::vector<u32> U32s(const std::string& key) const;
    std::vector<i32> I32s(const std::string& key) const;
    std::vector<float> Floats(const std::string& key) const;
    u32 U32(const std::string& key) const;
    const std::vector<std::string>& Words(const std::string& key) const;
    // A key's one value read as a path beside this description.
    std::string Path(const std::string& key) const;

private:
    std::string m_path;
    std::map<std::string, std::vector<std::string>> m_values;
};

// Deterministic filler: a well-mixed 32-bit value of (table, row, field).
u32 ConstDataHash(u32 table, u32 row, u32 field);
// Filler in low..high inclusive.
u32 ConstDataPick(u32 table, u32 row, u32 field, u32 low, u32 high);

// Source text helpers.
std::string ConstDataPreamble(const std::string& what, const std::vector<std::string>& includes);
// "{a, b, c}" of the values.
std::string ConstDataList(const std::vector<u32>& values);
std::string ConstDataFloat(float value);

// The writers, one per source file; each returns the whole file.
std::string ConstDataWriteSkills(const ConstDataDesc& desc);
std::string ConstDataWriteMaps(const ConstDataDesc& desc);
std::string ConstDataWriteChars(const ConstDataDesc& desc);
std::string ConstDataWriteItems(const ConstDataDesc& desc);
