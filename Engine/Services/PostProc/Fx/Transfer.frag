// Drawn with source-alpha blending: the destination keeps amount x red of
// the source.
uniform vec4 TransferAmount;
in vec2 v_uv;

void main() {
    fragColor = vec4(0.0, 0.0, 0.0, 1.0 - TransferAmount.x * Tex0(AtCorner(v_uv)).r);
}
