uniform vec4 BloomAmount;
uniform vec4 PostProcSaturation;
in vec2 v_scene;
in vec2 v_bloom;

void main() {
    vec4 s = Tex0(AtCorner(v_scene));
    vec4 B = 2.0 * Tex1(AtCorner(v_bloom)) * BloomAmount;
    float k = clamp(PostProcSaturation.x, 0.0, 1.0);
    float L = Luma709(s.rgb);
    fragColor = L + k * (s - L) + B;
}
