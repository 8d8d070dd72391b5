// The HD pyramid's quad: [0, 1] mapped onto the source's valid region,
// which the previous level wrote at the viewport origin, the top-left
// corner: u from .x to .z, v from 1 - .w to 1 - .y.
uniform vec4 ScreenViewport;
out vec2 v_uv;

void main() {
    v_draw = a_position.xy;
    v_uv = vec2(mix(ScreenViewport.x, ScreenViewport.z, a_position.x),
                mix(1.0 - ScreenViewport.w, 1.0 - ScreenViewport.y, a_position.y));
    gl_Position = ClipOf(a_position.xy);
}
