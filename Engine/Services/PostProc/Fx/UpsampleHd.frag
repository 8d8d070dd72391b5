// Nine samples one texel apart inside the valid region in a 1-2-1 tent.
uniform vec4 ScreenDimsInv;
uniform vec4 ScreenViewport;
in vec2 v_uv;

void main() {
    vec2 T = ScreenDimsInv.xy;
    vec2 lo = ScreenViewport.xy + 0.5 * T;
    vec2 hi = ScreenViewport.zw - 0.5 * T;
    vec2 p = AtCorner(v_uv) + 0.25 * T;
    vec4 sum = 4.0 * Tex0(clamp(p, lo, hi));
    sum += 2.0 * (Tex0(clamp(p + vec2(T.x, 0.0), lo, hi)) + Tex0(clamp(p - vec2(T.x, 0.0), lo, hi)) +
                  Tex0(clamp(p + vec2(0.0, T.y), lo, hi)) + Tex0(clamp(p - vec2(0.0, T.y), lo, hi)));
    sum += Tex0(clamp(p + T, lo, hi)) + Tex0(clamp(p - T, lo, hi)) + Tex0(clamp(p + vec2(T.x, -T.y), lo, hi)) +
           Tex0(clamp(p - vec2(T.x, -T.y), lo, hi));
    fragColor = sum / 16.0;
#ifdef FX_LUMINANCE
    fragColor *= Luma601(fragColor.rgb);
#endif
}
