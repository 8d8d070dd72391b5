// Three layers: the lit base modulated twice over by a detail layer, whose
// mid grey leaves the surface as it is.
uniform sampler2D s_tex2;
in vec4 v_texcoord2;

void main() {
    vec4 base = Base();
    vec3 detail = texture(s_tex2, v_texcoord2.xy).rgb * 2.0;
    fragColor = vec4(base.rgb * Light() * detail, base.a);
}
