// Drawn with source-alpha blending: the amount is the zoomed picture's weight.
uniform vec4 MotionBlur;
in vec2 v_uv;

void main() {
    vec2 c = AtCorner(v_uv) * MotionBlur.y + MotionBlur.x;
    fragColor = vec4(Tex0(c).rgb, MotionBlur.w);
}
