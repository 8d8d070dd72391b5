// Horizon-based ambient occlusion from the depth texture (red), positions
// rebuilt through the inverse projection.
uniform vec4 ScreenDimsInv;
uniform vec4 SsaoParams;
uniform vec4 ProjInv0;
uniform vec4 ProjInv1;
uniform vec4 ProjInv2;
uniform vec4 ProjInv3;
uniform vec4 ProjScale;
in vec2 v_uv;

vec3 PosAt(vec2 c) {
    vec2 xy = 2.0 * c - 1.0;
    float z = Tex0(c + 0.5 * ScreenDimsInv.xy).r;
    vec4 p = xy.x * ProjInv0 - xy.y * ProjInv1 + z * ProjInv2 + ProjInv3;
    return p.xyz / p.w;
}

void main() {
    vec2 T = ScreenDimsInv.xy;
    vec2 uv = AtCorner(v_uv);
    vec3 P0 = PosAt(uv);
    vec3 L = PosAt(uv - vec2(T.x, 0.0)) - P0;
    vec3 R = PosAt(uv + vec2(T.x, 0.0)) - P0;
    vec3 U = PosAt(uv - vec2(0.0, T.y)) - P0;
    vec3 D = PosAt(uv + vec2(0.0, T.y)) - P0;
    float sUL = abs(U.z) + abs(L.z);
    float sRU = 2.0 * abs(R.z);
    float sDR = abs(D.z) + abs(U.z);
    float sLD = abs(L.z) + abs(D.z);
    vec3 n = normalize(cross(U, L)) / (sUL * sUL + 0.001) + normalize(cross(R, U)) / (sRU * sRU + 0.001) +
             normalize(cross(D, R)) / (sDR * sDR + 0.001) + normalize(cross(L, D)) / (sLD * sLD + 0.001);
    n *= inversesqrt(dot(n, n) + 1e-8);

    float radius = SsaoParams.x * ProjScale.x * 0.5 / (P0.z * ProjScale.z + ProjScale.w);
    float a = fract(WaveSin(dot(uv, vec2(12.9898, 78.233))) * 43758.55);
    float start = a * 6.2831855;
    float aspect = T.x / T.y;
    float sum = 0.0;
    for (int i = 0; i < 8; ++i) {
        float angle = start + float(i) * 0.78539819;
        vec2 dir = vec2(cos(angle), sin(angle));
        vec3 g = PosAt(uv + dir * T) - P0;
        vec3 t = g - n * dot(n, g);
        vec2 s = floor(vec2(radius * dir.x, radius * dir.y * aspect) / 3.0 + 0.5);
        vec2 c = uv + dir * T + a * (s * T - dir * T);
        float hMax = SsaoParams.y;
        for (int k = 0; k < 4; ++k) {
            vec3 v = PosAt(floor(c / T + 0.5) * T) - P0;
            float d = length(v) + 1e-8;
            float h = dot(t, v) >= 0.0 ? -dot(n, v) / d : 0.5;
            if (h > hMax) {
                float f = clamp(d / SsaoParams.x, 0.0, 1.0);
                sum += (h - hMax) * (1.0 - f * f);
            }
            hMax = max(h, hMax);
            c += s * T;
        }
    }
    float occlusion = clamp(pow(sum / 8.0, SsaoParams.z), 0.0, 1.0);
    fragColor = vec4(1.0 - occlusion, 1.0 - occlusion, 1.0 - occlusion, 1.0);
}
