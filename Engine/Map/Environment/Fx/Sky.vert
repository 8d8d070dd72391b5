// The sky domes' vertex program, for devices that take program materials:
// the ramp's coordinates as they are, and the direction from the eye in the
// world, as the vertex program the back end makes from the dome's format
// hands them to the built-in records' pixel programs.
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_texcoord0;
uniform mat4 grWorldViewProj;
uniform mat4 grWorld;
uniform vec4 grCameraPosition;
out vec4 v_texcoord0;
out vec4 v_texcoord1;
out vec4 v_fog;

void main() {
    vec4 position = vec4(a_position, 1.0);
    v_texcoord0 = a_texcoord0;
    v_texcoord1 = vec4((grWorld * position).xyz - grCameraPosition.xyz, 0.0);
    v_fog = vec4(0.0);
    gl_Position = grWorldViewProj * position;
}
