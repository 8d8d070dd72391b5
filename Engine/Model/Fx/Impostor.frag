// The impostor quad: its region of the picture sheet, faded by the quad's
// alpha. mdlImpostorRegion maps the quad's coordinates into the region
// (scale in xy, offset in zw); mdlImpostorColor.a is the cross-fade.
precision mediump float;
uniform sampler2D s_tex0;
uniform vec4 mdlImpostorRegion;
uniform vec4 mdlImpostorColor;
in vec4 v_texcoord0;
out vec4 fragColor;

void main() {
    vec4 picture = texture(s_tex0, v_texcoord0.xy * mdlImpostorRegion.xy + mdlImpostorRegion.zw);
    fragColor = vec4(picture.rgb * mdlImpostorColor.rgb, picture.a * mdlImpostorColor.a);
}
