// Dark areas multiplied by the tint colour, bright ones screened with it;
// the tint amount mixes the result in.
uniform vec4 BloomAmount;
uniform vec4 PostProcSaturation;
uniform vec4 PostProcTintColor;
uniform vec4 PostProcTintColorComp;
in vec2 v_scene;
in vec2 v_bloom;

void main() {
    vec4 s = Tex0(AtCorner(v_scene));
    vec4 B = 2.0 * Tex1(AtCorner(v_bloom)) * BloomAmount;
    float L = Luma709(s.rgb);
    vec4 sat = L + PostProcSaturation * (s - L);
    vec4 dark = sat * PostProcTintColor;
    vec4 light = 1.0 - (1.0 - sat) * PostProcTintColorComp;
    float L2 = L * L;
    vec4 t = L2 * light + (1.0 - L2) * dark;
    fragColor = sat + PostProcTintColor.w * (t - sat) + B;
}
