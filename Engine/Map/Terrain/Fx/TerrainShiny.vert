// The shiny ground's vertex program: the vertex format's coordinate sets
// passed on for the ground, the world position (v_texcoord4) and the view
// direction reflected about the normal (v_texcoord5) for the shine.
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_texcoord0;
layout(location = 3) in vec4 a_texcoord1;
layout(location = 4) in vec4 a_texcoord2;
layout(location = 5) in vec4 a_texcoord3;
uniform mat4 grWorldViewProj;
uniform mat4 grWorld;
uniform vec4 grCameraPosition;
uniform vec4 trnNScale;
out vec4 v_texcoord0;
out vec4 v_texcoord1;
out vec4 v_texcoord2;
out vec4 v_texcoord3;
out vec4 v_texcoord4;
out vec4 v_texcoord5;
out vec4 v_fog;

void main() {
    vec4 position = vec4(a_position, 1.0);
    vec3 world = (grWorld * position).xyz;
    vec3 normal = normalize((grWorld * vec4(a_normal, 0.0)).xyz);
#ifdef TRN_SHINE_MAP
    // Flatter normals under a strong normal map, so the two do not add up.
    normal = normalize(mix(vec3(0.0, 0.0, -1.0), normal, clamp(1.0 - 0.5 * trnNScale.x, 0.0, 1.0)));
#endif
    v_texcoord0 = a_texcoord0;
    v_texcoord1 = a_texcoord1;
    v_texcoord2 = a_texcoord2;
    v_texcoord3 = a_texcoord3;
    v_texcoord4 = vec4(world, 1.0);
    v_texcoord5 = vec4(reflect(world - grCameraPosition.xyz, normal), 0.0);
    v_fog = vec4(0.0);
    gl_Position = grWorldViewProj * position;
}
