// Shared head of the water's pixel programs. The layers: 0 the perturbation
// (v_texcoord0: world-anchored noise coordinates), 1 the reflection
// (v_texcoord1: projected screen coordinates), 2 the fresnel ramp (v_texcoord2:
// the direction from the eye in world space), 3 the pattern (v_texcoord3).
// GR_FLIP_MASK: bit s when sampler s reads a render target, whose rows lie
// bottom-up; the back end defines it for every program it compiles.
precision mediump float;
#ifndef GR_FLIP_MASK
#define GR_FLIP_MASK 0
#endif
uniform sampler2D s_tex0;
uniform sampler2D s_tex1;
uniform sampler2D s_tex2;
uniform sampler2D s_tex3;
uniform vec4 waterAbsorption;
uniform vec4 waterFresnel;
uniform vec4 waterPattern;
in vec4 v_texcoord0;
in vec4 v_texcoord1;
in vec4 v_texcoord2;
in vec4 v_texcoord3;
out vec4 fragColor;

// How far the ripples move the reflection's lookup, in screen widths.
const float kRipple = 0.04;

// The perturbation's two signed channels, which the sampler reads as -1 to 1
// already: its faded far levels leave the lookup in place. Decoded as
// unsigned, the ripples would shift the whole reflection by kRipple and the
// far water would mirror the empty target under the sky dome's rim, a dark
// band along the horizon.
vec2 Ripple() {
    return texture(s_tex0, v_texcoord0.xy).rg * kRipple;
}

// The reflection at this pixel, the mirrored view upside down on screen.
vec3 Reflection(vec2 ripple) {
    vec2 uv = v_texcoord1.xy / v_texcoord1.w;
    if ((GR_FLIP_MASK & 2) != 0)
        uv.y = 1.0 - uv.y;
    return texture(s_tex1, clamp(uv + ripple, 0.002, 0.998)).rgb;
}

// How much the surface reflects: the ramp by the angle of view, which the
// fresnel setting blends in.
float Reflectivity() {
    float facing = abs(normalize(v_texcoord2.xyz).z);
    float ramp = texture(s_tex2, vec2(clamp(facing, 0.0, 1.0), 0.5)).a;
    return mix(1.0, ramp, clamp(waterFresnel.x, 0.0, 1.0));
}
