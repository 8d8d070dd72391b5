// Effect records carrying GLSL text.
#include "Tools/MatWrite/MatWriteGlsl.h"

#include <fstream>
#include <sstream>

#include "Tools/MatWrite/MatWrite.h"

namespace {

// The numbers are Direct3D 9's own. The SS_ and RS_ ones serve below as bit positions in a mask,
// the TEXF_, TADDRESS_ and BLEND_ ones as the values stored for them.
enum : u32 {
    VERSION_VS_3_0 = 0xFFFE0300,
    VERSION_PS_3_0 = 0xFFFF0300,
    TOKEN_COMMENT = 0xFFFE,
    TOKEN_END = 0x0000FFFF,
    // Sampler and render states as the state lists number them.
    SS_ADDRESSU = 1,
    SS_ADDRESSV = 2,
    SS_MAGFILTER = 5,
    SS_MINFILTER = 6,
    SS_MIPFILTER = 7,
    TEXF_POINT = 1,
    TADDRESS_CLAMP = 3,
    TADDRESS_WRAP = 1,
    TEXF_LINEAR = 2,
    RS_SRCBLEND = 19,
    RS_DESTBLEND = 20,
    RS_ALPHABLENDENABLE = 27,
    BLEND_ONE = 2,
    BLEND_ZERO = 1,
    BLEND_SRCALPHA = 5,
    BLEND_INVSRCALPHA = 6,
};

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

MatWriteShaderBlob MatWriteGlslBlob(bool pixel, const std::string& text, const std::vector<std::string>& constants) {
    MatWriteShaderBlob blob;
    std::vector<u8> bytes(text.begin(), text.end());
    bytes.push_back(0);
    while (bytes.size() % 4)
        bytes.push_back(0);
    // The comment's length, in the token's high half, counts the tag and the text words but not
    // the token itself. For the text abc, one word with its terminator, words is 2 and the token
    // 0x0002FFFE.
    const u32 words = 1 + (u32)(bytes.size() / 4);
    blob.tokens.push_back(pixel ? VERSION_PS_3_0 : VERSION_VS_3_0);
    blob.tokens.push_back(TOKEN_COMMENT | words << 16);
    blob.tokens.push_back(MATWRITE_GLSL_TAG);
    for (size_t at = 0; at < bytes.size(); at += 4)
        blob.tokens.push_back((u32)bytes[at] | (u32)bytes[at + 1] << 8 | (u32)bytes[at + 2] << 16 |
                              (u32)bytes[at + 3] << 24);
    blob.tokens.push_back(TOKEN_END);
    // The high half is the register count, 1, and the low half the register, so the second name
    // gets 0x00010001. The order of the names thus fixes their registers.
    for (u32 i = 0; i < constants.size(); ++i)
        blob.constants.emplace_back(1u << 16 | i, constants[i]);
    return blob;
}

std::vector<std::string> MatWriteGlslConstants(const std::string& text) {
    static const std::string kHead = "uniform vec4 ";
    std::vector<std::string> names;
    size_t at = 0;
    while ((at = text.find(kHead, at)) != std::string::npos) {
        const bool lineStart = at == 0 || text[at - 1] == '\n';
        at += kHead.size();
        size_t end = at;
        while (end < text.size() && IsNameChar(text[end]))
            ++end;
        // Indented lines, arrays and lists of several names are passed over, as the name must be
        // followed at once by a semicolon. The search already stands behind the prefix, so it
        // moves on either way.
        if (lineStart && end > at && end < text.size() && text[end] == ';')
            names.push_back(text.substr(at, end - at));
    }
    return names;
}

std::vector<u8> MatWriteEffect(const MatWriteEffectDesc& desc) {
    MatWriteShaderBinDesc bin;
    MatWritePass pass;
    for (u32 i = 0; i < desc.textureCount; ++i) {
        const u32 address = desc.vertexFromFormat && !desc.clamp ? (u32)TADDRESS_WRAP : (u32)TADDRESS_CLAMP;
        // The first word is a mask of the states present, here 0x66, and the values follow in
        // rising order of their bits. The mip filter has the highest bit, so its value can simply
        // be appended, with the mask then 0xE6.
        MatWriteSampler sampler = {i, {1u << SS_ADDRESSU | 1u << SS_ADDRESSV | 1u << SS_MAGFILTER | 1u << SS_MINFILTER,
                                       address, address, TEXF_LINEAR, TEXF_LINEAR}};
        if (desc.mipmaps) {
            sampler.states[0] |= 1u << SS_MIPFILTER;
            sampler.states.push_back(TEXF_POINT);
        }
        bin.samplers.push_back(sampler);
        pass.samplers.push_back(i);
    }
    // The pixel program must go in first, as the pass refers to shaders by index: 0 for this one,
    // 1 for the vertex program.
    bin.shaders.push_back(MatWriteGlslBlob(true, desc.pixelText, MatWriteGlslConstants(desc.pixelText)));
    pass.pixelShader = 0;
    if (desc.vertexFromFormat) {
        pass.texGen = desc.texGen;
        pass.xform = desc.xform;
        // Gives xform one entry per texGen word, with 0xFFFFFFFF for none. An xform of {0} against
        // two texGen words becomes {0, 0xFFFFFFFF}, and as 0 is a real index, the pass flag is
        // set.
        pass.xform.resize(desc.texGen.size(), 0xFFFFFFFF);
        for (u32 xform : pass.xform)
            if (xform != 0xFFFFFFFF)
                pass.passFlags |= MATWRITE_PASS_TEX_MATRICES;
    } else {
        bin.shaders.push_back(MatWriteGlslBlob(false, desc.vertexText, MatWriteGlslVertexConstants(desc.vertexText)));
        pass.vertexShader = 1;
    }
    // The three values at the end follow the order of the mask's bits: source blend, destination
    // blend, enable. They are 5, 6 and 1 with blending, 2, 1 and 0 without.
    pass.renderStates = {1u << RS_SRCBLEND | 1u << RS_DESTBLEND | 1u << RS_ALPHABLENDENABLE, 0,
                         desc.alphaBlend ? (u32)BLEND_SRCALPHA : (u32)BLEND_ONE,
                         desc.alphaBlend ? (u32)BLEND_INVSRCALPHA : (u32)BLEND_ZERO, desc.alphaBlend ? 1u : 0u};
    bin.techniques.push_back({desc.technique, desc.versions, {pass}});
    const std::vector<u8> chunk = MatWriteShaderBin(bin);

    MatWriteDesc qmat;
    qmat.textureCount = (u8)desc.textureCount;
    qmat.texArrayRange = (u8)desc.textureCount;
    qmat.texTypes = desc.cubeTextures;
    if (desc.alphaBlend) {
        // A blended record sorts with the translucent materials, behind what
        // it lies over; the default sort code would draw it first, under all.
        qmat.sortCode = MATWRITE_SORT_TRANSLUCENT;
        qmat.headerFlags |= MATWRITE_HEADER_TRANSLUCENT;
    }
    // The chunk writer puts the tag and size first; the container adds them again.
    qmat.after.push_back({MATWRITE_TAG_SHADERBIN, std::vector<u8>(chunk.begin() + 8, chunk.end())});
    return MatWrite(qmat);
}

bool MatWriteReadText(const std::string& path, std::string* text) {
    // Binary mode keeps the bytes as they are, which the comparison in MatWriteSourceFile needs.
    // An empty file succeeds with an empty text.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    *text = out.str();
    return true;
}

void MatWriteByteArray(std::string* out, const std::string& name, const std::vector<u8>& bytes) {
    std::ostringstream text;
    text << "alignas(4) const u8 " << name << "[" << bytes.size() << "] = {";
    for (size_t i = 0; i < bytes.size(); ++i)
        text << (i % 24 ? "" : "\n   ") << ' ' << (unsigned)bytes[i] << ',';
    text << "\n};\n";
    *out += text.str();
}

bool MatWriteSourceFile(const std::string& path, const std::string& text) {
    std::string old;
    if (MatWriteReadText(path, &old) && old == text)
        return true;
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Flushing before the result is taken makes a failed write show here; a failed open gives
    // false as well.
    return (bool)file.flush();
}

std::vector<std::string> MatWriteGlslVertexConstants(const std::string& text) {
    std::vector<std::string> names;
    // One search of the text per type puts the mat4 names ahead of the vec4 names, wherever they
    // stand in the source, and MatWriteGlslBlob numbers the registers in that order.
    for (const char* head : {"uniform mat4 ", "uniform vec4 "}) {
        const std::string prefix = head;
        size_t at = 0;
        while ((at = text.find(prefix, at)) != std::string::npos) {
            at += prefix.size();
            const size_t end = text.find(';', at);
            if (end == std::string::npos)
                break;
            // An array of rows is named without its length.
            const std::string name = text.substr(at, end - at);
            names.push_back(name.substr(0, name.find('[')));
        }
    }
    return names;
}

void MatWriteProgramArray(std::string* out, const std::string& name, bool pixel, const std::string& text,
                          const std::vector<std::string>& constants) {
    const MatWriteShaderBlob blob = MatWriteGlslBlob(pixel, text, constants);
    std::vector<u8> bytes;
    for (u32 word : blob.tokens)
        for (int k = 0; k < 4; ++k)
            bytes.push_back((u8)(word >> (8 * k)));
    MatWriteByteArray(out, name, bytes);
    *out += "const char* const " + name + "Constants[] = {";
    // Only the names are written; a constant's register is its place in the array, since
    // MatWriteGlslBlob counts them up from 0.
    for (const auto& constant : blob.constants)
        *out += "\"" + constant.second + "\", ";
    *out += "};\n";
}
