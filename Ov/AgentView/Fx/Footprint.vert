// The shaded footprint's vertex program: the print's texture cell, and the
// terrain normal with the print's side and back vectors (each as long as the
// surface is soft) for the relief.
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_side;
layout(location = 3) in vec3 a_back;
layout(location = 4) in vec4 a_texcoord0;
// The matrix as four rows, as the device uploads it.
uniform vec4 grWorldViewProj[4];
out vec4 v_texcoord0;
out vec4 v_texcoord1;
out vec4 v_texcoord2;
out vec4 v_texcoord3;
out vec4 v_fog;

void main() {
    v_texcoord0 = a_texcoord0;
    v_texcoord1 = vec4(a_normal, 0.0);
    v_texcoord2 = vec4(a_side, 0.0);
    v_texcoord3 = vec4(a_back, 0.0);
    v_fog = vec4(0.0);
    vec4 position = vec4(a_position, 1.0);
    gl_Position = vec4(dot(grWorldViewProj[0], position), dot(grWorldViewProj[1], position),
                       dot(grWorldViewProj[2], position), dot(grWorldViewProj[3], position));
}
