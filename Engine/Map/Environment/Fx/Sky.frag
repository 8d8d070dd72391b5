// Shared head of the sky's pixel programs. v_texcoord0: the ramp's
// coordinates (round the horizon, and from the horizon (1) up to the zenith
// (0)); v_texcoord1: the cloud coordinates of layer 0 (xy) and layer 1 (zw);
// v_texcoord2: the weights of the two layers, the haze and the horizon fade.
precision mediump float;
in vec4 v_texcoord0;
in vec4 v_texcoord1;
in vec4 v_texcoord2;
out vec4 fragColor;

// The cloud texture, repeated: the samplers clamp their second coordinate
// for the ramp's sake, and the gradients of the unwrapped coordinates keep
// the mip level steady across the seam.
vec4 Cloud(sampler2D s, vec2 uv) {
    return textureGrad(s, fract(uv), dFdx(uv), dFdy(uv));
}

// How much of the clouds shows through the haze and above the horizon.
float CloudCover() {
    return (1.0 - v_texcoord2.z) * v_texcoord2.w;
}
