// The blur's quad: the half-texel offset of its own source, from the blur's
// parameters (the blur passes set no other size).
uniform vec4 BlurParams;
out vec2 v_uv;

void main() {
    v_draw = a_position.xy;
    v_uv = a_position.xy + 0.5 * BlurParams.xy;
    gl_Position = ClipOf(a_position.xy);
}
