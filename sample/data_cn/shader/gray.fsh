#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;

// Disabled pictures: the luminance of the texel, alpha kept.
void main()
{
    vec4 texel = texture2D(u_texture, v_texCoord);
    float gray = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(gray, gray, gray, texel.a) * v_fragmentColor;
}
