// The ground cover's pixel program: the sprite's window of the atlas
// (sampler 0, v_texcoord0), lit like the ground it grows on by the terrain's
// light texture (sampler 1, v_texcoord1). Texels below the cut-out's alpha
// are dropped, so the blades keep their outline; the model colour's alpha
// fades whole clusters out with distance. ZN_ALT is the alternate shading
// (the shadow tint colours only what lies in shadow), ZN_SECOND the sprites
// of thin blades, which keep more of their soft edge.
precision mediump float;
uniform sampler2D s_tex0;
uniform sampler2D s_tex1;
uniform vec4 lightAmbient;
uniform vec4 lightDiffusePlusAmbient;
uniform vec4 grModelColor;
in vec4 v_texcoord0;
in vec4 v_texcoord1;
out vec4 fragColor;

#ifdef ZN_SECOND
const float kCutout = 0.3;
#else
const float kCutout = 0.5;
#endif

vec3 Shade(vec4 light) {
#ifdef ZN_ALT
    return mix(lightDiffusePlusAmbient.rgb, lightAmbient.rgb + light.rgb, light.a);
#else
    return mix(lightDiffusePlusAmbient.rgb, lightAmbient.rgb, light.a) + light.rgb;
#endif
}

void main() {
    vec4 base = texture(s_tex0, v_texcoord0.xy);
    if (base.a < kCutout)
        discard;
    vec3 colour = base.rgb * Shade(texture(s_tex1, v_texcoord1.xy));
    fragColor = vec4(colour, grModelColor.a);
}
