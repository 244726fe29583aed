-- Title and credits cards, blended over the picture with their alpha and
-- drawn after everything else of their entry ("card": scale, vertical
-- offset, drift per second; "fade" as in post_final).
Priority = 10
Blend = true
BlendSrc = "SRC_ALPHA"
BlendDst = "ONE_MINUS_SRC_ALPHA"
DepthTest = false
CullFace = false
VertexShader = [[
attribute vec3 pos; attribute vec2 uv;
uniform vec4 card; uniform vec4 demotime; uniform vec4 fade;
varying vec2 vuv;
void main(void) {
  vuv = uv;
  float drift = card.z * (demotime.x - fade.x);
  // The cards are 2:1 images; the screen is 16:9.
  gl_Position = vec4(pos.x * card.x, pos.y * card.x * 0.8889 + card.y + drift, 0.0, 1.0);
}
]]
FragmentShader = [[
uniform sampler2D color_tex; uniform vec4 demotime; uniform vec4 fade; uniform vec4 fft;
varying vec2 vuv;
void main(void) {
  float t = demotime.x;
  float fadeIn = clamp((t - fade.x) / max(fade.z, 0.001), 0.0, 1.0);
  float fadeOut = clamp((fade.y - t) / max(fade.w, 0.001), 0.0, 1.0);
  vec4 texel = texture2D(color_tex, vuv);
  vec3 tint = mix(vec3(1.0, 0.93, 0.85), vec3(0.8, 0.9, 1.0), clamp(fft.y * 3.0, 0.0, 1.0));
  gl_FragColor = vec4(texel.rgb * tint, texel.a * fadeIn * fadeOut);
}
]]
