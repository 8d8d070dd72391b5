// The ground cover's vertex program. Cluster geometry arrives in world space
// (the sprites are merged with their placements), so only the view matters
// here. Sprites list their vertices in root and tip pairs; the tips bend
// with the wind, the roots stay on the ground. ZN_SECOND, for sprites whose
// builder asks for it (tall stiff plants), bends them less.
//
// The wind: znAfs = {amplitude, stiff factor, 0, phase}; znConst3 =
// {1/2pi, 1/4, spatial frequency, 0}; znConst1 and znConst2 hold the range
// fold and the cosine series, so every device sways the same way. The light
// texture is read through texture transform 0 from the world position; the
// light's colours belong to the pixel program alone (a uniform both stages
// named would have to agree on its precision).
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_texcoord0;
uniform mat4 grViewProj;
uniform mat4 grWorld;
uniform mat4 grTexTrans0;
uniform vec4 grConstColor;
uniform vec4 znAfs;
uniform vec4 znConst3;
uniform vec4 znConst1;
uniform vec4 znConst2;
uniform vec4 grZhot;
out vec4 v_texcoord0;
out vec4 v_texcoord1;
out vec4 v_fog;

// sin(a): the angle folded into [-pi, pi) a quarter turn back, then the
// even series of the cosine.
float Sine(float a) {
    float x = fract(a * znConst3.x + znConst3.y) * znConst1.x + znConst1.y;
    float x2 = x * x;
    float s = znConst2.x;
    s = s * x2 + znConst2.y;
    s = s * x2 + znConst2.z;
    s = s * x2 + znConst2.w;
    s = s * x2 + znConst1.w;
    return s * x2 + znConst1.z;
}

void main() {
    vec4 world = grWorld * vec4(a_position, 1.0);
    if ((gl_VertexID & 1) == 1) {
        float amplitude = znAfs.x;
#ifdef ZN_SECOND
        amplitude *= znAfs.y;
#endif
        // Neighbouring tufts lean a little out of step.
        float along = (world.x + world.y) * znConst3.z;
        world.x += amplitude * Sine(znAfs.w + along);
        world.y += amplitude * 0.5 * Sine(znAfs.w * 0.7 + along * 1.3);
    }
    v_texcoord0 = a_texcoord0;
    v_texcoord1 = grTexTrans0 * world;
    v_fog = vec4(0.0);
    gl_Position = grViewProj * world;
}
