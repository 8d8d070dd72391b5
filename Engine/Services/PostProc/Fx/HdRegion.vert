// The HD pyramid's quad: [0, 1] mapped onto the source's valid region, u
// from .x to .z and v from .y to .w (the corner at the viewport origin,
// where the previous level wrote).
uniform vec4 ScreenViewport;
out vec2 v_uv;

void main() {
    v_draw = a_position.xy;
    v_uv = mix(ScreenViewport.xy, ScreenViewport.zw, a_position.xy);
    gl_Position = ClipOf(a_position.xy);
}
