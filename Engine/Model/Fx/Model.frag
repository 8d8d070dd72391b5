// Shared head of the model material programs. The back end makes the vertex
// program from the model's vertex format; layer i reads v_texcoord<i>.
// MDL_FX_BRIGHT is the high texture level: light maps count double there, as
// the fixed-function recipes' modulate-2x does.
precision mediump float;
uniform sampler2D s_tex0;
uniform sampler2D s_tex1;
in vec4 v_texcoord0;
in vec4 v_texcoord1;
out vec4 fragColor;

#ifdef MDL_FX_BRIGHT
const float kLightScale = 2.0;
#else
const float kLightScale = 1.0;
#endif

vec4 Base() {
    return texture(s_tex0, v_texcoord0.xy);
}

vec3 Light() {
    return texture(s_tex1, v_texcoord1.xy).rgb * kLightScale;
}
