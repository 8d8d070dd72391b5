// Shared head of the post-process vertex programs. The models lie in [0, 1]
// with y down the screen; v_draw is where a vertex is drawn, in those units.
precision highp float;
layout(location = 0) in vec3 a_position;
out vec2 v_draw;

vec4 ClipOf(vec2 p) {
    return vec4(2.0 * p.x - 1.0, 1.0 - 2.0 * p.y, 0.0, 1.0);
}
