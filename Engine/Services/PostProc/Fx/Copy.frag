in vec2 v_uv;

void main() {
    fragColor = Tex0(AtCorner(v_uv));
}
