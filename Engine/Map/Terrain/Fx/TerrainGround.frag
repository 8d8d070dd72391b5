// The lit ground: the tile layers (or the composed colour) by the light.
#ifdef TRN_HIGH
uniform sampler2D s_tex0;
uniform sampler2D s_tex1;
uniform sampler2D s_tex2;
uniform sampler2D s_tex3;
#else
uniform sampler2D s_tex0;
uniform sampler2D s_tex1;
#endif

vec3 Ground() {
#ifdef TRN_HIGH
    return Layers(s_tex0, s_tex1, s_tex2) * Shade(texture(s_tex3, v_texcoord3.xy));
#else
    return texture(s_tex0, v_texcoord0.xy).rgb * Shade(texture(s_tex1, v_texcoord0.xy));
#endif
}

#ifndef TRN_SHINE_FIXED
void main() {
    fragColor = vec4(Ground(), 1.0);
}
#endif
