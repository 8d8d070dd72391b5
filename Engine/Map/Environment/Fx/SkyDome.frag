// The main dome: the colour ramps of the layers blended by weight, their
// clouds over them. Samplers: ramp 0, clouds 0, then ramp 1, clouds 1.
uniform sampler2D s_tex0;
uniform sampler2D s_tex1;
#ifdef SKY_TWO
uniform sampler2D s_tex2;
uniform sampler2D s_tex3;
#endif

void main() {
    vec2 w = Weights();
    vec2 uv = CloudCoords();
    vec3 sky = texture(s_tex0, v_texcoord0.xy).rgb * w.x;
    vec4 cloud = Cloud(s_tex1, uv) * w.x;
#ifdef SKY_TWO
    sky += texture(s_tex2, v_texcoord0.xy).rgb * w.y;
    cloud += Cloud(s_tex3, uv) * w.y;
#endif
    float cover = clamp(cloud.a * CloudCover(), 0.0, 1.0);
    // The clouds take a little of the sky's colour, as if lit by it.
    vec3 lit = mix(cloud.rgb, cloud.rgb * (sky + 0.35), 0.4);
    fragColor = vec4(mix(sky, lit, cover), 1.0);
}
