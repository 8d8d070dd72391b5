// The glow program: the lit surface with a pulsing coloured glow added.
// mdlGlowAnim.x is the pulse phase in radians, mdlGlowColor the glow's
// colour and strength (alpha); grConstColor tints the surface. The extrusion,
// camera and projection constants belong to the glow's shell, which the
// back end's vertex program draws; they are named here so that the program's
// constant table carries them.
uniform vec4 grConstColor;
uniform vec4 mdlGlowExtrude;
uniform vec4 grCamera;
uniform vec4 mdlGlowAnim;
uniform vec4 mdlGlowColor;
uniform vec4 grZhot;
uniform vec4 grViewProjT0;
uniform vec4 grViewProjT1;
uniform vec4 grViewProjT2;
uniform vec4 grViewProjT3;
uniform vec4 grOne;
uniform vec4 grHalf;

void main() {
    vec4 base = Base();
    vec3 surface = base.rgb * Light() * grConstColor.rgb;
    float pulse = grHalf.x + grHalf.x * sin(mdlGlowAnim.x);
    vec3 glow = mdlGlowColor.rgb * mdlGlowColor.a * pulse;
    fragColor = vec4(min(surface + glow, grOne.rgb), base.a * grConstColor.a);
}
