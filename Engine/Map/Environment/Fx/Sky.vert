// The sky domes' vertex program. Layer weights, the haze and the horizon
// fade go to the pixel program in v_texcoord2 (weight 0, weight 1, haze,
// fade); the one-layer form weighs its layer fully. The cloud coordinates
// are the dome's direction projected onto a plane above the eye, so that the
// clouds crowd together towards the horizon as real ones do.
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec4 a_texcoord0;
uniform mat4 grWorldViewProj;
#ifdef SKY_TWO
uniform vec4 skyBlendWeights0;
uniform vec4 skyBlendWeights1;
#endif
uniform vec4 skyHazeScale;
#ifdef SKY_DOME2
uniform vec4 skyCloudScroll2;
#else
uniform vec4 skyCloudScroll1;
#endif
out vec4 v_texcoord0;
out vec4 v_texcoord1;
out vec4 v_texcoord2;
out vec4 v_fog;

// Cloud texture repeats across the plane, per unit of the projection.
#ifdef SKY_DOME2
const float kCloudRepeat = 0.8;
#else
const float kCloudRepeat = 0.5;
#endif

void main() {
    vec4 position = vec4(a_position, 1.0);
    vec3 dir = normalize(a_position);
    float up = max(-dir.z, 0.0);
    vec2 plane = dir.xy / (up + 0.2) * kCloudRepeat;
#ifdef SKY_DOME2
    float scroll = skyCloudScroll2.x;
#else
    float scroll = skyCloudScroll1.x;
#endif
    v_texcoord0 = vec4(a_texcoord0.xy, 0.0, 0.0);
    v_texcoord1 = vec4(plane.x + scroll, plane.y, plane.x + scroll * 0.7, plane.y + scroll * 0.3);
    float t = a_texcoord0.y;
    float haze = clamp(t * t * skyHazeScale.x + skyHazeScale.y, 0.0, 1.0);
    // The vertex grey is darkest at the horizon: the clouds thin out there.
    float fade = sqrt(a_color.z);
#ifdef SKY_TWO
    v_texcoord2 = vec4(skyBlendWeights0.w, skyBlendWeights1.w, haze, fade);
#else
    v_texcoord2 = vec4(1.0, 0.0, haze, fade);
#endif
    v_fog = vec4(0.0);
    gl_Position = grWorldViewProj * position;
}
