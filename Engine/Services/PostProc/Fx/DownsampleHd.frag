// Nine samples inside the valid region in a 1-2-1 tent.
uniform vec4 ScreenDimsInv;
uniform vec4 ScreenViewport;
in vec2 v_uv;

void main() {
    vec2 T = ScreenDimsInv.xy;
    vec2 lo = ScreenViewport.xy + T;
    vec2 hi = ScreenViewport.zw - T;
    vec2 p = AtCorner(v_uv) + T;
    vec2 a = 1.5 * T;
    vec2 g = 1.589754 * T;
    vec4 sum = 4.0 * Tex0(clamp(p, lo, hi));
    sum += 2.0 * (Tex0(clamp(p + vec2(a.x, 0.0), lo, hi)) + Tex0(clamp(p - vec2(a.x, 0.0), lo, hi)) +
                  Tex0(clamp(p + vec2(0.0, a.y), lo, hi)) + Tex0(clamp(p - vec2(0.0, a.y), lo, hi)));
    sum += Tex0(clamp(p + g, lo, hi)) + Tex0(clamp(p - g, lo, hi)) + Tex0(clamp(p + vec2(g.x, -g.y), lo, hi)) +
           Tex0(clamp(p - vec2(g.x, -g.y), lo, hi));
    fragColor = sum / 16.0;
#ifdef FX_LUMINANCE
    fragColor *= Luma601(fragColor.rgb);
#endif
}
