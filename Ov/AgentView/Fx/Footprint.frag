// The shaded footprint: the print's coverage is its depth; the slope of the
// depth across the cell tilts the ground's normal along the print's side and
// back, so the rims catch the light from above and the hollows fall dark.
// Soft ground (longer vectors) shows deeper prints; hard ground none.
precision mediump float;
uniform sampler2D s_tex0;
in vec4 v_texcoord0;
in vec4 v_texcoord1;
in vec4 v_texcoord2;
in vec4 v_texcoord3;
out vec4 fragColor;

void main() {
    vec2 uv = v_texcoord0.xy;
    vec2 texelSize = 1.0 / vec2(textureSize(s_tex0, 0));
    vec4 texel = texture(s_tex0, uv);
    float du = texture(s_tex0, uv + vec2(texelSize.x, 0.0)).a - texture(s_tex0, uv - vec2(texelSize.x, 0.0)).a;
    float dv = texture(s_tex0, uv + vec2(0.0, texelSize.y)).a - texture(s_tex0, uv - vec2(0.0, texelSize.y)).a;
    // A print of scale 1 on ordinary ground has a side vector 3.5 long.
    float depth = length(v_texcoord2.xyz) / 3.5;
    vec3 side = v_texcoord2.xyz / max(length(v_texcoord2.xyz), 1e-4);
    vec3 back = v_texcoord3.xyz / max(length(v_texcoord3.xyz), 1e-4);
    vec3 normal = normalize(v_texcoord1.xyz + (du * side + dv * back) * 4.0 * depth);
    // Smaller z is higher: the light comes from above, a little to one side.
    vec3 toLight = normalize(vec3(0.35, 0.45, -1.0));
    float light = 0.55 + 0.6 * max(dot(normal, toLight), 0.0);
    fragColor = vec4(texel.rgb * light, texel.a * clamp(depth, 0.0, 1.0));
}
