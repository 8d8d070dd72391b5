vec4 Icon() {
    return Over(vec4(0.0), Sample(s_tex0, v_texcoord0));
}
