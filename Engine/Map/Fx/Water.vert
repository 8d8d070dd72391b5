// The water's vertex program: the disc's position, and per layer the
// position in view space through the layer's texture transform (layer 2
// gets the direction from the eye).
precision highp float;
layout(location = 0) in vec3 a_position;
uniform mat4 grWorldViewProj;
uniform mat4 grWorldView;
uniform mat4 grWorld;
uniform vec4 grCameraPosition;
uniform mat4 grTexTrans0;
uniform mat4 grTexTrans1;
uniform mat4 grTexTrans3;
out vec4 v_texcoord0;
out vec4 v_texcoord1;
out vec4 v_texcoord2;
out vec4 v_texcoord3;
out vec4 v_fog;

void main() {
    vec4 position = vec4(a_position, 1.0);
    vec4 view = grWorldView * position;
    v_texcoord0 = grTexTrans0 * view;
    v_texcoord1 = grTexTrans1 * view;
    v_texcoord2 = vec4((grWorld * position).xyz - grCameraPosition.xyz, 0.0);
    v_texcoord3 = grTexTrans3 * view;
    v_fog = vec4(0.0);
    gl_Position = grWorldViewProj * position;
}
