// A blended surface: lit as the opaque one, its base layer's alpha kept for
// the frame-buffer blend.
void main() {
    vec4 base = Base();
    fragColor = vec4(base.rgb * Light(), base.a);
}
