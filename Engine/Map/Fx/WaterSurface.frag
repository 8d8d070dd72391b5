// The surface: the rippled reflection tinted by the absorption colour, and
// over it the pattern in the surface colour, as one blended layer.
void main() {
    vec2 ripple = Ripple();
    float reflectAlpha = waterAbsorption.a * Reflectivity();
    vec3 reflection = Reflection(ripple) * waterAbsorption.rgb;
    vec3 pattern = texture(s_tex3, v_texcoord3.xy + ripple).rgb * waterPattern.rgb;
    float patternAlpha = waterPattern.a;
    float alpha = 1.0 - (1.0 - reflectAlpha) * (1.0 - patternAlpha);
    vec3 colour = pattern * patternAlpha + reflection * reflectAlpha * (1.0 - patternAlpha);
    fragColor = vec4(colour / max(alpha, 0.001), alpha);
}
