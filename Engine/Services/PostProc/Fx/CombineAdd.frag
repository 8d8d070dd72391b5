uniform vec4 BloomAmount;
in vec2 v_scene;
in vec2 v_bloom;

void main() {
    vec4 s = Tex0(AtCorner(v_scene));
    vec4 B = 2.0 * Tex1(AtCorner(v_bloom)) * BloomAmount;
    fragColor = s + B;
}
