// The sun's glint, added: layer 1 is the glint, projected around the sun's
// mirror image; layer 2 the fresnel ramp.
uniform vec4 waterSpecularColor;

void main() {
    vec2 ripple = Ripple();
    vec2 uv = v_texcoord1.xy / v_texcoord1.w + ripple;
    float glint = texture(s_tex1, uv).r;
    fragColor = vec4(waterSpecularColor.rgb * glint * Reflectivity(), 1.0);
}
