// The main dome: the colour ramps of the layers blended by weight, their
// clouds over them. Samplers: ramp 0, clouds 0, ramp 1, clouds 1.
uniform sampler2D s_tex0;
uniform sampler2D s_tex1;
uniform sampler2D s_tex2;
uniform sampler2D s_tex3;

void main() {
    float w0 = v_texcoord2.x, w1 = v_texcoord2.y;
    vec3 sky = texture(s_tex0, v_texcoord0.xy).rgb * w0;
    vec4 cloud = Cloud(s_tex1, v_texcoord1.xy) * w0;
    // One layer leaves samplers 2 and 3 unbound; its weight 1 is 0.
    sky += texture(s_tex2, v_texcoord0.xy).rgb * w1;
    cloud += Cloud(s_tex3, v_texcoord1.xy) * w1;
    float cover = cloud.a * CloudCover();
    // The clouds take a little of the sky's colour, as if lit by it.
    vec3 lit = mix(cloud.rgb, cloud.rgb * (sky + 0.35), 0.4);
    fragColor = vec4(mix(sky, lit, clamp(cover, 0.0, 1.0)), 1.0);
}
