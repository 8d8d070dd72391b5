// Shared head of the sky's pixel programs. v_texcoord0: the ramp's
// coordinates (round the horizon, and from the horizon (1) up to the zenith
// (0)); v_texcoord1: the direction from the eye in the world. SKY_TWO: two layers blended by their weights; SKY_DOME2: the
// second, lower dome.
precision highp float;
uniform vec4 skyHazeScale;
#ifdef SKY_TWO
uniform vec4 skyBlendWeights0;
uniform vec4 skyBlendWeights1;
#endif
#ifdef SKY_DOME2
uniform vec4 skyCloudScroll2;
#else
uniform vec4 skyCloudScroll1;
#endif
in vec4 v_texcoord0;
in vec4 v_texcoord1;
out vec4 fragColor;

// The layers' weights: the heavier first.
vec2 Weights() {
#ifdef SKY_TWO
    return vec2(skyBlendWeights0.w, skyBlendWeights1.w);
#else
    return vec2(1.0, 0.0);
#endif
}

// The clouds lie on a plane above the eye: the dome's direction projected
// onto it, so that they crowd together towards the horizon as real ones do.
// The lower dome's clouds are nearer, and so larger.
vec2 CloudCoords() {
    // Every point of the dome lies above the eye, whichever way the vector
    // points.
    vec3 dir = normalize(v_texcoord1.xyz);
    float up = abs(dir.z);
#ifdef SKY_DOME2
    return dir.xy / (up + 0.2) * 0.45 + vec2(skyCloudScroll2.x, 0.0);
#else
    return dir.xy / (up + 0.2) * 0.5 + vec2(skyCloudScroll1.x, 0.0);
#endif
}

// The cloud texture, repeated: the samplers clamp for the ramp's sake, and
// the gradients of the unwrapped coordinates keep the mip level steady
// across the seam.
vec4 Cloud(sampler2D s, vec2 uv) {
    return textureGrad(s, fract(uv), dFdx(uv), dFdy(uv));
}

// How much of the clouds shows: they thin out into the haze, which thickens
// towards the horizon, and are gone at the horizon itself.
float CloudCover() {
    float t = v_texcoord0.y;
    float haze = clamp(t * t * skyHazeScale.x + skyHazeScale.y, 0.0, 1.0);
    float fade = clamp((1.0 - t) * 4.0, 0.0, 1.0);
    return (1.0 - haze) * fade;
}
