// The shiny ground: the environment's cube sample reflected where the ground
// lies below the shiny height, fading out above it. In the programs' second
// pass it is added over the ground (v_texcoord4 the world position,
// v_texcoord5 the reflected view direction; with TRN_SHINE_MAP the shiny
// texture, three octaves of it, bends the reflection). With TRN_SHINE_FIXED
// the ground and its shine are one program of the fixed material, on the
// coordinates the back end makes from the vertex format.
uniform vec4 trnShinyScale;
uniform vec4 trnShinyStrength;
uniform vec4 trnShinyHeight;
uniform vec4 trnNScale;
uniform vec4 trnConst0;
uniform vec4 trnShinyStep;

#ifdef TRN_SHINE_FIXED
// Samplers after the ground's: the shiny texture (with TRN_SHINE_MAP), then
// the cube; the coordinates of each sit on the sampler's own set.
#ifdef TRN_HIGH
#ifdef TRN_SHINE_MAP
uniform sampler2D s_tex4;
uniform samplerCube s_tex5;
#define SHINY_MAP texture(s_tex4, v_texcoord4.xy * trnShinyScale.xy)
#define CUBE(dir) texture(s_tex5, dir)
#define REFLECTED v_texcoord5.xyz
#else
uniform samplerCube s_tex4;
#define CUBE(dir) texture(s_tex4, dir)
#define REFLECTED v_texcoord4.xyz
#endif
#else
#ifdef TRN_SHINE_MAP
uniform sampler2D s_tex2;
uniform samplerCube s_tex3;
#define SHINY_MAP texture(s_tex2, v_texcoord2.xy * trnShinyScale.xy)
#define CUBE(dir) texture(s_tex3, dir)
#define REFLECTED v_texcoord3.xyz
#else
uniform samplerCube s_tex2;
#define CUBE(dir) texture(s_tex2, dir)
#define REFLECTED v_texcoord2.xyz
#endif
#endif
#else
#ifdef TRN_SHINE_MAP
uniform sampler2D s_tex0;
uniform sampler2D s_tex1;
uniform sampler2D s_tex2;
uniform samplerCube s_tex3;
#define SHINY_MAP ((texture(s_tex0, v_texcoord4.xy * trnShinyScale.xy) + \
                    texture(s_tex1, v_texcoord4.xy * trnShinyScale.xy * 2.0) + \
                    texture(s_tex2, v_texcoord4.xy * trnShinyScale.xy * 4.0)) / 3.0)
#define CUBE(dir) texture(s_tex3, dir)
#else
uniform samplerCube s_tex0;
#define CUBE(dir) texture(s_tex0, dir)
#endif
#define REFLECTED v_texcoord5.xyz
#endif

// How much shines: all of it well below the shiny height, a smooth step to
// nothing just under it (world z grows downward, so the height over the
// shiny height's share is 2 z trnShinyHeight.x).
float Wetness() {
#ifdef TRN_SHINE_FIXED
    return trnShinyStrength.x;
#else
    float share = 2.0 * v_texcoord4.z * trnShinyHeight.x;
    float t = clamp(trnShinyStep.y * (trnConst0.x - share) + trnShinyStep.x, 0.0, 1.0);
    return trnShinyStrength.x * t * t * (trnShinyStep.w + trnShinyStep.z * t);
#endif
}

vec3 Shine() {
    vec3 dir = normalize(REFLECTED);
#ifdef TRN_SHINE_MAP
    vec2 bend = (SHINY_MAP.xy * 2.0 - 1.0) * trnNScale.x;
    dir = normalize(dir + vec3(bend, 0.0));
#endif
    // Grazing views reflect more.
    float fresnel = 1.0 - abs(dir.z);
    return CUBE(dir).rgb * Wetness() * (0.5 + 0.5 * fresnel * fresnel);
}

void main() {
#ifdef TRN_SHINE_FIXED
    fragColor = vec4(Ground() + Shine(), 1.0);
#else
    fragColor = vec4(Shine(), 1.0);
#endif
}
