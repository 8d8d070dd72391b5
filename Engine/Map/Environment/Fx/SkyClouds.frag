// The second, lower dome: only clouds, blended over the main dome.
// Samplers: the second clouds of layer 0, then of layer 1.
uniform sampler2D s_tex0;
#ifdef SKY_TWO
uniform sampler2D s_tex1;
#endif

void main() {
    vec2 w = Weights();
    vec2 uv = CloudCoords();
    vec4 cloud = Cloud(s_tex0, uv) * w.x;
#ifdef SKY_TWO
    cloud += Cloud(s_tex1, uv) * w.y;
#endif
    fragColor = vec4(cloud.rgb, clamp(cloud.a * CloudCover(), 0.0, 1.0));
}
