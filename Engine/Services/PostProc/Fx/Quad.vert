// The full-screen quad with the source's half-texel offset.
uniform vec4 ScreenDimsInv;
out vec2 v_uv;

void main() {
    v_draw = a_position.xy;
    v_uv = a_position.xy + 0.5 * ScreenDimsInv.xy;
    gl_Position = ClipOf(a_position.xy);
}
