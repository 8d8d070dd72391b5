// Material records whose programs are GLSL text, drawn through a real
// front-end device: the text compiles as written, its named constants take
// the device's values, and text that is malformed or does not compile draws
// with the default shader and a log line instead of stopping the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Engine/Gr/Gles3/GlTestEffect.h"
#include "Engine/Gr/GrTestLog.h"
#include "Tools/MatWrite/MatWriteGlsl.h"

namespace {

const char kVertex[] =
    "#version 300 es\n"
    "layout(location = 0) in vec3 a_position;\n"
    "void main() {\n"
    "    gl_Position = vec4(2.0 * a_position.x - 1.0, 1.0 - 2.0 * a_position.y, 0.0, 1.0);\n"
    "}\n";

const char kPixel[] =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform vec4 FxTestColor;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "    fragColor = FxTestColor;\n"
    "}\n";

std::vector<u32> DrawRecord(GlTestDevice& device, const std::vector<u8>& record) {
    const GlTestConstants constants = {{"FxTestColor", {0.25f, 0.5f, 0.75f, 1.0f}}};
    return GlTestDrawEffect(device, record.data(), (u32)record.size(), {{}, constants});
}

std::vector<u8> Record(const std::string& pixel) {
    MatWriteEffectDesc desc;
    desc.vertexText = kVertex;
    desc.pixelText = pixel;
    desc.textureCount = 0;
    return MatWriteEffect(desc);
}

TEST(GlShaderTextBlob, TextCompilesAsWrittenWithItsNamedConstants) {
    GlTestDevice device(8, 8);
    ASSERT_TRUE(device.Ok());
    LogLines log;
    const std::vector<u32> pixels = DrawRecord(device, Record(kPixel));
    ASSERT_EQ(pixels.size(), 64u);
    for (u32 p : pixels)
        ASSERT_EQ(p & 0xFFFFFF, 0x4080BFu) << std::hex << p;
    EXPECT_EQ(log.Count(u"GLSL"), 0u);
}

TEST(GlShaderTextBlob, BrokenTextDrawsWithTheDefaultShaderAndALogLine) {
    struct Case {
        const char* name;
        std::vector<u8> record;
        const char16_t* line;
    };
    std::vector<u8> unterminated = Record(kPixel);
    // The pixel text's terminator and padding, all but the end token behind it.
    const std::string text(kPixel);
    const auto at = std::search(unterminated.begin(), unterminated.end(), text.begin(), text.end());
    ASSERT_NE(at, unterminated.end());
    for (auto p = at + (long)text.size(); *p == 0; ++p)
        *p = ' ';
    const Case cases[] = {
        {"no terminator", unterminated, u"Malformed GLSL text"},
        {"does not compile", Record("#version 300 es\nvoid main() { undeclared = 1.0; }\n"),
         u"GLSL fragment shader compile failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlTestDevice device(8, 8);
        ASSERT_TRUE(device.Ok());
        LogLines log;
        const std::vector<u32> pixels = DrawRecord(device, c.record);
        ASSERT_EQ(pixels.size(), 64u);
        EXPECT_EQ(pixels[27] & 0xFFFFFF, 0xFF00FFu) << "magenta, the default";
        EXPECT_EQ(log.Count(c.line), 1u);
    }
}

}  // namespace
