// The full-screen quad without a half-texel offset.
out vec2 v_uv;

void main() {
    v_draw = a_position.xy;
    v_uv = a_position.xy;
    gl_Position = ClipOf(a_position.xy);
}
