// Greyed: the fallback colour laid over the icon.
uniform sampler2D s_tex2;

vec4 Icon() {
    vec4 icon = Over(vec4(0.0), Sample(s_tex0, v_texcoord0));
    return Over(icon, Sample(s_tex2, v_texcoord0));
}
