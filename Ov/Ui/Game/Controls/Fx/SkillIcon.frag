// The skill icon in its frame: each layer laid over the ones below by its
// alpha, as if drawn one after another onto the screen (the icon on the
// first coordinate set, the frame art's cell on the second, on top), then
// tinted by the model colour.
precision mediump float;
uniform sampler2D s_tex0;
uniform sampler2D s_tex1;
uniform vec4 grModelColor;
in vec4 v_texcoord0;
in vec4 v_texcoord1;
out vec4 fragColor;

// Texel centres as the UI art is laid out: half a texel back.
vec4 Sample(sampler2D s, vec4 uv) {
    return texture(s, uv.xy - vec2(0.5, 0.5) / vec2(textureSize(s, 0)));
}

// Premultiplied colour and coverage so far.
vec4 Over(vec4 below, vec4 layer) {
    return vec4(layer.rgb * layer.a, layer.a) + below * (1.0 - layer.a);
}

vec4 Icon();

void main() {
    vec4 sum = Over(Icon(), Sample(s_tex1, v_texcoord1));
    vec3 rgb = sum.a > 0.0 ? sum.rgb / sum.a : vec3(0.0);
    fragColor = vec4(rgb, sum.a) * grModelColor;
}
