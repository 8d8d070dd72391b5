// Shared head of the ground's pixel programs. The generator puts a few
// defines in front: TRN_HIGH (the three tile layers from the atlas on
// coordinate sets 0 to 2, the light texture on set 3; else the composed
// colour texture and the light texture, both on set 0), TRN_ALT (the
// alternate material: the shadow tint colours only the ground in shadow) and
// TRN_SHINE_* for the shiny ground.
precision mediump float;
uniform vec4 lightAmbient;
uniform vec4 lightDiffusePlusAmbient;
in vec4 v_texcoord0;
in vec4 v_texcoord1;
in vec4 v_texcoord2;
in vec4 v_texcoord3;
in vec4 v_texcoord4;
in vec4 v_texcoord5;
out vec4 fragColor;

// The light texture holds the shadow tint in its colour and how far the
// ground is turned from the sun in its alpha: fully lit ground gets the
// diffuse light, ground turned away or in shadow the ambient and the tint.
// The light stays within the scale the props are lit in (the constants are
// capped at 1), so sunlit ground shows its tiles' own colour.
vec3 Shade(vec4 light) {
#ifdef TRN_ALT
    return mix(lightDiffusePlusAmbient.rgb, lightAmbient.rgb + light.rgb, light.a);
#else
    return mix(lightDiffusePlusAmbient.rgb, lightAmbient.rgb, light.a) + light.rgb;
#endif
}

#ifdef TRN_HIGH
// The three tile layers: the lowest one whole, the two above over it as far
// as their alpha reaches (the blank atlas slot is transparent). Only the
// high-detail vertices carry their coordinate sets: a low-detail program
// that named them would not link.
vec3 Layers(sampler2D atlas0, sampler2D atlas1, sampler2D atlas2) {
    vec3 colour = texture(atlas0, v_texcoord0.xy).rgb;
    vec4 layer = texture(atlas1, v_texcoord1.xy);
    colour = mix(colour, layer.rgb, layer.a);
    layer = texture(atlas2, v_texcoord2.xy);
    return mix(colour, layer.rgb, layer.a);
}
#endif
