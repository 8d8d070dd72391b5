// Vertex attributes from a GR_FVF word. Components are walked in the order
// they lie in memory (bit order, diffuse right after the normal), so that the
// locations equal IGlFvfAttributeLocation for every format, also one with a
// diffuse colour beside a tangent or bitangent.
#include "Engine/Gr/Gles3/Private/GlBuffer.h"
#include "Engine/Gr/Gr.h"

namespace {

struct Component {
    u32 bit;
    GLint size;
    GLenum type;
    GLboolean normalised;
    u32 bytes;
    u32 locations;
};

constexpr Component s_components[] = {
    {GR_FVF_POSITION, 3, GL_FLOAT, GL_FALSE, 12, 1},
    {GR_FVF_GROUP, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4, 1},
    {GR_FVF_NORMAL, 3, GL_FLOAT, GL_FALSE, 12, 1},
    {GR_FVF_DIFFUSE, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4, 1},
    {GR_FVF_TANGENT, 3, GL_FLOAT, GL_FALSE, 12, 1},
    {GR_FVF_BITANGENT, 3, GL_FLOAT, GL_FALSE, 12, 1},
    {GR_FVF_TANGENT_FRAME, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4, 3},
};

}  // namespace

void IGlFvfBind(u32 fvf, u32 base) {
    ASSERTMSG(!(fvf & GR_FVF_TANGENT_FRAME) || !(fvf & (GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT)),
              "!(fvf & GR_FVF_TANGENT_FRAME) || !(fvf & (GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT))");
    const GLsizei stride = (GLsizei)GrFvfGetVertexSize(fvf);
    u32 location = 0;
    u32 offset = base;
    auto attribute = [&](GLint size, GLenum type, GLboolean normalised) {
        glVertexAttribPointer(location, size, type, normalised, stride, (const void*)(uintptr_t)offset);
        glEnableVertexAttribArray(location);
        ++location;
    };
    for (const Component& component : s_components) {
        if (component.bit != GR_FVF_POSITION && !(fvf & component.bit))
            continue;
        for (u32 i = 0; i < component.locations; ++i) {
            attribute(component.size, component.type, component.normalised);
            offset += component.bytes;
        }
    }
    for (u32 set = 0; set < GR_FVF_TEXCOORD_COUNT(fvf); ++set) {
        attribute(2, GL_FLOAT, GL_FALSE);
        offset += 8;
    }
    // A vertex-array object may have held a larger format before.
    for (; location < GL_FVF_MAX_ATTRIBUTES; ++location)
        glDisableVertexAttribArray(location);
}

u32 IGlFvfAttributeLocation(u32 fvf, u32 element) {
    u32 location = 0;
    for (u32 bit = 1; bit < element; bit <<= 1) {
        if (bit == GR_FVF_POSITION || (fvf & bit))
            ++location;
    }
    if (element >= 0x100 && (fvf & GR_FVF_TANGENT_FRAME))
        location += 2;
    return location;
}
