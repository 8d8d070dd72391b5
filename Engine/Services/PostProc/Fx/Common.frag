// Shared head of the post-process pixel programs. The back end defines
// GR_FLIP_MASK: bit s when sampler s reads a render target, whose rows lie
// bottom-up.
precision highp float;
#ifndef GR_FLIP_MASK
#define GR_FLIP_MASK 0
#endif
uniform sampler2D s_tex0;
uniform sampler2D s_tex1;
in vec2 v_draw;
out vec4 fragColor;

// The kernels are laid out for pixels sampled at their top-left corner (the
// half-texel offsets that hit texel centres). An interpolated value is moved
// there by half a pixel along each window axis; v_draw tells which way the
// screen's top lies.
vec2 AtCorner(vec2 f) {
    float up = dFdy(v_draw.y) > 0.0 ? -0.5 : 0.5;
    return f - 0.5 * dFdx(f) + up * dFdy(f);
}

vec4 Tex0(vec2 uv) {
    if ((GR_FLIP_MASK & 1) != 0)
        uv.y = 1.0 - uv.y;
    return textureLod(s_tex0, uv, 0.0);
}

vec4 Tex1(vec2 uv) {
    if ((GR_FLIP_MASK & 2) != 0)
        uv.y = 1.0 - uv.y;
    return textureLod(s_tex1, uv, 0.0);
}

float Luma709(vec3 c) {
    return dot(c, vec3(0.2125, 0.7154, 0.0721));
}

float Luma601(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}
