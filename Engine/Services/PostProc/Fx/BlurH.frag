uniform vec4 BlurParams;
in vec2 v_uv;

void main() {
    vec2 base = AtCorner(v_uv);
    float d = BlurParams.w * BlurParams.x;
    fragColor = 0.1479136 * Tex0(base + vec2(-2.247664 * d, 0.0)) +
                0.4874275 * Tex0(base + vec2(-0.444672 * d, 0.0)) +
                0.3280261 * Tex0(base + vec2(1.339244 * d, 0.0)) +
                0.03663285 * Tex0(base + vec2(3.0 * d, 0.0));
}
