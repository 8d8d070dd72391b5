// The centres of the four 2 x 2 blocks of a 4 x 4 block, averaged and
// weighted by their own luminance.
uniform vec4 ScreenDimsInv;
in vec2 v_uv;

void main() {
    vec2 p = AtCorner(v_uv);
    vec2 T = ScreenDimsInv.xy;
    vec4 m = 0.25 * (Tex0(p + vec2(1.0, 1.0) * T) + Tex0(p + vec2(3.0, 1.0) * T) +
                     Tex0(p + vec2(1.0, 3.0) * T) + Tex0(p + vec2(3.0, 3.0) * T));
    fragColor = m * Luma709(m.rgb);
}
