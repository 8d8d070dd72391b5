/*
 * Assembles the text form of a sound script into its binary file. SoundScriptAssemble reads the
 * text line by line, gathering strings, code bytes and label offsets, and notes each jump to a
 * label as a Fixup. These are filled in after the last line, so a jump may name a label defined
 * further down. SoundScriptFile then packs the string table and the code into chunks. The caller's
 * file is written only on success; a failure sets the error text with its line number.
 */
#include "Tools/SoundScript/SoundScript.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <strings.h>

namespace {

// A name's position is its opcode, so the order is fixed: OperandOf's case numbers count positions
// here, 7 being JumpIfZero.
constexpr const char* MNEMONICS[] = {
    "PushVar",     "StoreVar",       "PushInt",       "Drop",           "Add",
    "Sub",         "Less",           "JumpIfZero",    "JumpIfNonZero",  "Jump",
    "End",         "Wait",           "Random",        "Play",           "Pan",
    "Volume",      "Pitch",          "Mode3d",        "Pop",            "Loop",
    "VolumeKey",   "PanKey",         "PitchKey",      "VolumeMb",       "Category",
    "PushMusicMode", "PlayMusic",    "WaitChildren",  "Equal",          "SetEnvironment",
    "PushMusicPlaying", "StopMusic", "SetMusicMode",  "PushImportant",  "PushMusicBits",
    "TestMusicBit", "Meter",         "Callback",      "FadeMusic",      "RandomOther",
    "NotEqual",    "FadeType",       "FadeOcclusion", "Distance",       "SetKeyedVar",
    "PushKeyedVar", "SetVar",        "PushVar32",
};
constexpr u32 OP_COUNT = sizeof(MNEMONICS) / sizeof(MNEMONICS[0]);
static_assert(OP_COUNT == 48);

// What follows the opcode in the code: nothing, one byte, four bytes, or a two-byte code offset,
// low byte first.
enum Operand { NONE, BYTE, INT, TARGET };

Operand OperandOf(u32 op) {
    switch (op) {
        case 0:
        case 1:
            return BYTE;
        case 2:
            return INT;
        case 7:
        case 8:
        case 9:
            return TARGET;
        default:
            return NONE;
    }
}

// Stripping '\r' lets text with CRLF line ends assemble as well. Text of blanks alone gives an
// empty string.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Base 0 takes decimal, 0x hex and octal with a leading 0, so "010" is 8. Both bounds are
// inclusive, and value is left alone on failure.
bool ParseNumber(const std::string& text, long long lo, long long hi, long long* value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 0);
    if (*end || parsed < lo || parsed > hi)
        return false;
    *value = parsed;
    return true;
}

// UTF-8 to UTF-16. The lead byte tells how many continuation bytes follow, each adding six bits.
// Codes from 0x10000 up become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives
// 0xD83D and 0xDE00.
std::u16string Widen(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const u8 c = (u8)utf8[i];
        u32 code = c, extra = 0;
        if (c >= 0xF0)
            code = c & 0x07, extra = 3;
        else if (c >= 0xE0)
            code = c & 0x0F, extra = 2;
        else if (c >= 0xC0)
            code = c & 0x1F, extra = 1;
        ++i;
        for (; extra && i < utf8.size(); --extra, ++i)
            code = (code << 6) | ((u8)utf8[i] & 0x3F);
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back((char16_t)(0xD800 + (code >> 10)));
            out.push_back((char16_t)(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back((char16_t)code);
        }
    }
    return out;
}

void PutU32(std::vector<u8>* out, u32 value) {
    for (int i = 0; i < 4; ++i)
        out->push_back((u8)(value >> (8 * i)));
}

// A jump operand awaiting its label: at is the offset in the code of its two placeholder bytes,
// and line is kept for the error message.
struct Fixup {
    size_t at;
    std::string label;
    int line;
};

}  // namespace

// Null for a number past the table.
const char* SoundScriptMnemonic(u32 op) {
    return op < OP_COUNT ? MNEMONICS[op] : nullptr;
}

std::vector<u8> SoundScriptFile(const std::vector<std::u16string>& strings, const std::vector<u8>& code) {
    std::vector<u8> table;
    for (const std::u16string& s : strings) {
        for (const char16_t c : s) {
            table.push_back((u8)c);
            table.push_back((u8)(c >> 8));
        }
        // A 16-bit zero ends each string, so "ab" takes six bytes.
        table.push_back(0);
        table.push_back(0);
    }
    std::vector<u8> file = {'f', 'f', 'q', 'e', 8};
    // Empty chunks are not written, as the chunk writer does.
    for (const auto& [id, data] : {std::pair<u32, const std::vector<u8>*>{1, &table}, {2, &code}}) {
        if (data->empty())
            continue;
        // A chunk is its id, the size of its data without these eight header bytes, then the data.
        PutU32(&file, id);
        PutU32(&file, (u32)data->size());
        file.insert(file.end(), data->begin(), data->end());
    }
    return file;
}

bool SoundScriptAssemble(const std::string& text, std::vector<u8>* file, std::string* error) {
    std::vector<std::u16string> strings;
    std::vector<u8> code;
    std::map<std::string, size_t> labels;
    std::vector<Fixup> fixups;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    // Reports the current value of line, which is why the fixup loop sets it back to the jump's
    // own line before it can fail.
    const auto fail = [&](const std::string& reason) {
        *error = "line " + std::to_string(line) + ": " + reason;
        return false;
    };
    while (std::getline(in, raw)) {
        ++line;
        const std::string whole = Trim(raw);
        const size_t space = whole.find_first_of(" \t");
        const std::string word = whole.substr(0, space);
        if (!strcasecmp(word.c_str(), "string")) {
            // The name runs to the line's end; a ';' belongs to it.
            const std::string name = space == std::string::npos ? std::string() : Trim(whole.substr(space));
            if (name.empty())
                return fail("string without a name");
            strings.push_back(Widen(name));
            continue;
        }
        const std::string body = Trim(whole.substr(0, whole.find(';')));
        if (body.empty())
            continue;
        // A label stands alone on its line and marks the offset of the next byte emitted. Its name
        // is case-sensitive, unlike the mnemonics.
        if (body.back() == ':') {
            const std::string label = Trim(body.substr(0, body.size() - 1));
            if (label.empty() || label.find_first_of(" \t") != std::string::npos)
                return fail("bad label '" + label + "'");
            // emplace keeps an existing entry and returns false in second, which is how a
            // duplicate is noticed.
            if (!labels.emplace(label, code.size()).second)
                return fail("label '" + label + "' defined twice");
            continue;
        }
        const size_t gap = body.find_first_of(" \t");
        const std::string name = body.substr(0, gap);
        const std::string operand = gap == std::string::npos ? std::string() : Trim(body.substr(gap));
        long long value = 0;
        // Puts a raw byte into the code, with no check against the instruction set.
        if (!strcasecmp(name.c_str(), "byte")) {
            if (!ParseNumber(operand, 0, 255, &value))
                return fail("byte needs a value 0..255");
            code.push_back((u8)value);
            continue;
        }
        u32 op = 0;
        while (op < OP_COUNT && strcasecmp(name.c_str(), MNEMONICS[op]))
            ++op;
        if (op == OP_COUNT)
            return fail("unknown instruction '" + name + "'");
        const Operand kind = OperandOf(op);
        if (kind == NONE && !operand.empty())
            return fail(name + " takes no operand");
        code.push_back((u8)op);
        switch (kind) {
            case NONE:
                break;
            case BYTE:
                if (!ParseNumber(operand, 0, 255, &value))
                    return fail(name + " needs a variable index 0..255");
                code.push_back((u8)value);
                break;
            case INT:
                // The range joins signed and unsigned 32-bit values: -1 and 0xFFFFFFFF both pass
                // and give the same four bytes.
                if (!ParseNumber(operand, INT32_MIN, UINT32_MAX, &value))
                    return fail(name + " needs a 32-bit value");
                PutU32(&code, (u32)value);
                break;
            case TARGET:
                if (operand.empty())
                    return fail(name + " needs a label or an offset");
                // A number is taken as an offset from the start of the code, before any label of
                // that name. One above 0xFFFF falls through to the label lookup, so 70000 normally
                // ends as an unknown label.
                if (ParseNumber(operand, 0, 0xFFFF, &value)) {
                    code.push_back((u8)value);
                    code.push_back((u8)(value >> 8));
                } else {
                    // The two zero bytes hold the place, so that the offsets of later labels are
                    // already right.
                    fixups.push_back({code.size(), operand, line});
                    code.push_back(0);
                    code.push_back(0);
                }
                break;
        }
    }
    for (const Fixup& fixup : fixups) {
        const auto found = labels.find(fixup.label);
        line = fixup.line;
        if (found == labels.end())
            return fail("unknown label '" + fixup.label + "'");
        // Checked only for labels that a jump uses, since the operand has just 16 bits. Offset
        // 0x1234 is stored as 0x34, 0x12.
        if (found->second > 0xFFFF)
            return fail("label '" + fixup.label + "' is past offset 65535");
        code[fixup.at] = (u8)found->second;
        code[fixup.at + 1] = (u8)(found->second >> 8);
    }
    *file = SoundScriptFile(strings, code);
    return true;
}
