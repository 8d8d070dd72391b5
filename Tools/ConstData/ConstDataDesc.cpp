// Description files and the source text helpers.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Tools/ConstData/ConstData.h"

namespace {

// Never returns, so the readers below can call it where they have no value to give back; Words
// uses its iterator right after the check.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    std::fprintf(stderr, "OvConstData: %s: %s\n", path.c_str(), what.c_str());
    std::exit(1);
}

// The carriage return is trimmed as well, so a file with CRLF line ends reads the same. Blank text
// gives an empty string; past that check the second search must find a character.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

bool ConstDataDesc::Load(const std::string& path) {
    m_path = path;
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "OvConstData: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line, pending;
    u32 number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        line = Trim(line);
        if (!line.empty() && line.back() == '\\') {
            pending += line.substr(0, line.size() - 1) + " ";
            continue;
        }
        // A blank line after a continuation ends it, because the joined text is then parsed alone.
        // An error message gives the number of the last line joined.
        line = pending + line;
        pending.clear();
        if (line.empty())
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos || Trim(line.substr(0, equals)).empty()) {
            std::fprintf(stderr, "OvConstData: %s:%u: not \"key = values\"\n", path.c_str(), number);
            return false;
        }
        // A key given twice adds its words to the same list. "key =" with nothing after it stores
        // an empty list, which Has reports as present and U32 refuses.
        std::vector<std::string>& values = m_values[Trim(line.substr(0, equals))];
        std::istringstream words(line.substr(equals + 1));
        for (std::string word; words >> word;)
            values.push_back(word);
    }
    return true;
}

bool ConstDataDesc::Has(const std::string& key) const {
    return m_values.count(key) != 0;
}

const std::vector<std::string>& ConstDataDesc::Words(const std::string& key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end())
        Fail(m_path, "no key " + key);
    return it->second;
}

std::string ConstDataDesc::Path(const std::string& key) const {
    const std::vector<std::string>& words = Words(key);
    if (words.size() != 1)
        Fail(m_path, key + ": one path is wanted");
    // Needs the path kept by Load. With "a/b/Items.txt" loaded, the word "Set.txt" becomes
    // "a/b/Set.txt"; with no slash in the path the word is returned as it stands.
    const size_t slash = m_path.find_last_of('/');
    return (slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1)) + words[0];
}

std::vector<u32> ConstDataDesc::U32s(const std::string& key) const {
    std::vector<u32> values;
    for (const std::string& word : Words(key)) {
        char* end = nullptr;
        // Base 0 reads 0x20 as 32 and 010 as 8. The 64-bit parse lets the range check see
        // 4294967296 and refuse it, where a cast alone would give 0.
        const unsigned long long value = std::strtoull(word.c_str(), &end, 0);
        if (*end || value > 0xFFFFFFFFull)
            Fail(m_path, key + ": not a number: " + word);
        values.push_back((u32)value);
    }
    return values;
}

std::vector<i32> ConstDataDesc::I32s(const std::string& key) const {
    std::vector<i32> values;
    for (const std::string& word : Words(key)) {
        char* end = nullptr;
        const long long value = std::strtoll(word.c_str(), &end, 0);
        if (*end || value < INT32_MIN || value > INT32_MAX)
            Fail(m_path, key + ": not a number: " + word);
        values.push_back((i32)value);
    }
    return values;
}

std::vector<float> ConstDataDesc::Floats(const std::string& key) const {
    std::vector<float> values;
    for (const std::string& word : Words(key)) {
        char* end = nullptr;
        const float value = std::strtof(word.c_str(), &end);
        if (*end)
            Fail(m_path, key + ": not a number: " + word);
        values.push_back(value);
    }
    return values;
}

u32 ConstDataDesc::U32(const std::string& key) const {
    const std::vector<u32> values = U32s(key);
    if (values.size() != 1)
        Fail(m_path, key + ": one value expected");
    return values[0];
}

// The three keys stay apart while row is below 2^24 and field below 2^16. Changing a shift or a
// constant changes all the filler in the written tables.
u32 ConstDataHash(u32 table, u32 row, u32 field) {
    // splitmix64 over the three keys.
    u64 x = ((u64)table << 40) ^ ((u64)row << 16) ^ field;
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return (u32)(x ^ (x >> 31));
}

u32 ConstDataPick(u32 table, u32 row, u32 field, u32 low, u32 high) {
    // Scales the hash by the size of the range and keeps the high word: for 1..18 a hash of
    // 0x80000000 gives 1 + 9 = 10. The size is computed in 64 bits, so 0..0xFFFFFFFF does not wrap
    // to an empty range.
    return low + (u32)((u64)ConstDataHash(table, row, field) * ((u64)high - low + 1) >> 32);
}

std::string ConstDataPreamble(const std::string& what, const std::vector<std::string>& includes) {
    std::string text = "// " + what + "\n// Written by OvConstData from its descriptions in Tools/ConstData; not to be edited.\n";
    for (const std::string& include : includes)
        text += "#include \"" + include + "\"\n";
    return text + "\n";
}

std::string ConstDataList(const std::vector<u32>& values) {
    std::string text = "{";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + std::to_string(values[i]);
    return text + "}";
}

std::string ConstDataFloat(float value) {
    char text[32];
    // Nine significant digits are enough for a float to read back as the same value.
    std::snprintf(text, sizeof(text), "%.9gf", value);
    std::string result = text;
    // "1f" is not a literal; "1.f" is.
    if (result.find_first_of(".e") == std::string::npos)
        result.insert(result.size() - 1, ".");
    return result;
}
