// The second, lower dome: only clouds, blended over the main dome.
// Samplers: the second clouds of layer 0 and of layer 1.
uniform sampler2D s_tex0;
uniform sampler2D s_tex1;

void main() {
    float w0 = v_texcoord2.x, w1 = v_texcoord2.y;
    vec4 cloud = Cloud(s_tex0, v_texcoord1.zw) * w0 + Cloud(s_tex1, v_texcoord1.zw) * w1;
    fragColor = vec4(cloud.rgb, clamp(cloud.a * CloudCover(), 0.0, 1.0));
}
