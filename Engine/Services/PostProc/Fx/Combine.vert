// The combines' quad: scene and bloom coordinates, each with its own
// half-texel offset.
uniform vec4 ScreenDimsInv;
uniform vec4 BloomDimsInv;
out vec2 v_scene;
out vec2 v_bloom;

void main() {
    v_draw = a_position.xy;
    v_scene = a_position.xy + 0.5 * ScreenDimsInv.xy;
    v_bloom = a_position.xy + 0.5 * BloomDimsInv.xy;
    gl_Position = ClipOf(a_position.xy);
}
