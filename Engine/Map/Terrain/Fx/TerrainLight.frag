// The light alone on a neutral grey ground, for looking at the baked light.
#ifdef TRN_HIGH
uniform sampler2D s_tex3;
#define LIGHT texture(s_tex3, v_texcoord3.xy)
#else
uniform sampler2D s_tex1;
#define LIGHT texture(s_tex1, v_texcoord0.xy)
#endif

void main() {
    fragColor = vec4(vec3(0.5) * Shade(LIGHT), 1.0);
}
