// A disassembly of vs/ps token streams in assembly notation, one instruction
// a line, for goldens that a reader can check by eye. Only as much of the
// format as the tests meet; anything else prints as "?".
#pragma once

#include <cstdio>
#include <string>

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/BackEnd/BeShaderTokens.h"

// Turns a token array into text in layers: BeDumpShader walks the stream by operand count and
// hands the first operand to BeDumpDst and the others to BeDumpSrc, and both build on
// BeDumpRegister for the bare register name. What the register, usage and instruction tables do
// not know shows up as text with "?" in it, so a bad stream yields a dump that differs rather than
// a crash or an assertion. The functions keep no state between calls.
inline std::string BeDumpRegister(u32 token) {
    const u32 n = BeRegNum(token);
    char text[32];
    switch (BeRegType(token)) {
    case BE_REG_TEMP: std::snprintf(text, sizeof(text), "r%u", n); break;
    case BE_REG_INPUT: std::snprintf(text, sizeof(text), "v%u", n); break;
    case BE_REG_CONST:
        if (BeRegIsRelative(token))
            std::snprintf(text, sizeof(text), "c[a0.x+%u]", n);
        else
            std::snprintf(text, sizeof(text), "c%u", n);
        break;
    case BE_REG_ADDR: std::snprintf(text, sizeof(text), "a%u", n); break;
    case BE_REG_RASTOUT: std::snprintf(text, sizeof(text), "%s", n == 0 ? "oPos" : n == 1 ? "oFog" : "oPts"); break;
    case BE_REG_ATTROUT: std::snprintf(text, sizeof(text), "oD%u", n); break;
    case BE_REG_TEXCRDOUT: std::snprintf(text, sizeof(text), "oT%u", n); break;
    default: std::snprintf(text, sizeof(text), "?%u", n); break;
    }
    return text;
}

inline std::string BeDumpDst(u32 token) {
    std::string text = BeDumpRegister(token);
    const u32 mask = BeDstMask(token);
    // A full mask gets no suffix, so oPos stays "oPos", while mask 0x3 on oT0 gives "oT0.xy".
    if (mask != 0xF) {
        text += '.';
        for (u32 c = 0; c < 4; ++c)
            if (mask & (1u << c))
                text += "xyzw"[c];
    }
    return text;
}

inline std::string BeDumpSrc(u32 token) {
    // Negation is the one modifier spelled out; another nonzero modifier puts "?mod" before the
    // register name.
    std::string text = BeSrcModifier(token) == BE_SRCMOD_NEG ? "-" : BeSrcModifier(token) ? "?mod" : "";
    text += BeDumpRegister(token);
    const u32 swizzle = BeSrcSwizzle(token);
    if (swizzle != BE_SWZ_XYZW) {
        text += '.';
        // A swizzle that repeats its first component in all lanes is cut to one letter, as in
        // "c4.x"; others print four letters, as in "v8.wyzx".
        if (swizzle == BeSwizzleReplicate(swizzle & 3))
            text += "xyzw"[swizzle & 3];
        else
            for (u32 c = 0; c < 4; ++c)
                text += "xyzw"[BeSwizzleComponent(swizzle, c)];
    }
    return text;
}

inline const char* BeDumpUsage(u32 usage) {
    static const char* const names[] = {"position", "blendweight", "blendindices", "normal", "psize",
                                        "texcoord", "tangent",     "binormal",     "tessfactor", "positiont",
                                        "color",    "fog",         "depth",        "sample"};
    return usage < arrsize(names) ? names[usage] : "?";
}

// Shader model 1 streams (no instruction length field).
inline std::string BeDumpShader(const u32* tokens, u32 count) {
    std::string out;
    if (!count)
        return out;
    const u32 version = tokens[0];
    out += BeVersionIsPixel(version) ? "ps_" : "vs_";
    out += std::to_string(BeVersionMajor(version)) + "_" + std::to_string(BeVersionMinor(version)) + "\n";
    for (u32 i = 1; i < count;) {
        const u32 opcode = BeInstrOpcode(tokens[i]);
        if (opcode == BE_OP_END) {
            if (i + 1 != count)
                out += "? tokens after end\n";
            return out;
        }
        const BeOpInfo info = BeOpGetInfo(opcode, version);
        // Checked before op is read. An instruction may fill the array exactly, and then the loop
        // ends and "? no end" is appended.
        if (!info.name || i + 1 + info.operands > count)
            return out + "? bad instruction\n";
        const u32* op = tokens + i + 1;
        char line[128];
        if (opcode == BE_OP_DCL) {
            // Usage index 0 is left out, giving "dcl_texcoord" for the first set and
            // "dcl_texcoord1" for the second.
            const u32 usage = BeDclGetUsage(op[0]), index = BeDclGetUsageIndex(op[0]);
            out += std::string("dcl_") + BeDumpUsage(usage) + (index ? std::to_string(index) : "") + " " +
                   BeDumpDst(op[1]) + "\n";
        } else if (opcode == BE_OP_DEF) {
            // The four literals are raw float bits in op[1] to op[4]; %g prints 768.0 as "768",
            // which keeps the expected strings short.
            std::snprintf(line, sizeof(line), "def %s, %g, %g, %g, %g\n", BeDumpRegister(op[0]).c_str(),
                          (double)BeBitsFloat(op[1]), (double)BeBitsFloat(op[2]), (double)BeBitsFloat(op[3]),
                          (double)BeBitsFloat(op[4]));
            out += line;
        } else {
            out += info.name;
            for (u32 k = 0; k < info.operands; ++k)
                out += (k ? ", " : " ") + (k ? BeDumpSrc(op[k]) : BeDumpDst(op[k]));
            out += "\n";
        }
        i += 1 + info.operands;
    }
    return out + "? no end\n";
}
