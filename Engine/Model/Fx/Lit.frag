// An opaque surface: the base layer lit by the second layer's light map.
void main() {
    fragColor = vec4(Base().rgb * Light(), 1.0);
}
