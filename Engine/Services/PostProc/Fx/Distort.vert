// The distortion's grid: each point moves by three waves, faded out towards
// the screen's edges, and keeps its texture coordinates.
uniform vec4 ScreenDimsInv;
uniform vec4 DistortAFT;
out vec2 v_scene;
out vec2 v_bloom;

void main() {
    vec2 p = a_position.xy;
    vec2 d = p - 0.5;
    float r = sqrt(dot(d, d));
    float A = DistortAFT.x;
    float F = DistortAFT.y;
    float P = DistortAFT.z;
    float w0 = A * WaveSin(r * F + P);
    float w1 = A * WaveSin(1.414214 * (d.x + d.y) * F + P);
    float w2 = A * WaveSin(1.414214 * (d.y - d.x) * F + P);
    vec2 radial = r > 0.0 ? d / r * w0 : vec2(0.0);
    vec2 move = radial + vec2(1.414214 * w1, 1.414214 * w1) + vec2(-1.414214 * w2, 1.414214 * w2);
    float e = min(10.0 * min(p.x, 1.0 - p.x), 1.0) * min(10.0 * min(p.y, 1.0 - p.y), 1.0);
    if (e < 0.001)
        e = 0.0;
    vec2 drawn = p + move * e / 3.0;
    v_draw = drawn;
    v_scene = p + 0.5 * ScreenDimsInv.xy;
    v_bloom = p + 0.125 * ScreenDimsInv.xy;
    gl_Position = ClipOf(drawn);
}
