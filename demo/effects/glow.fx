-- Glowing halos, spokes and crystals of the intro: added on top of the
-- solid parts (drawn later through their higher priority), without
-- writing depth, brighter with the music.
Priority = 5
Blend = true
BlendSrc = "ONE"
BlendDst = "ONE"
DepthMask = false
CullFace = false
VertexShader = [[
attribute vec3 pos; attribute vec4 col; attribute vec3 nor; attribute vec2 uv;
uniform mat4 proj; uniform mat4 view; uniform mat4 world;
varying vec3 wpos; varying vec4 vcol;
void main(void) {
  vec4 w = world * vec4(pos, 1.0);
  wpos = w.xyz; vcol = col;
  gl_Position = proj * view * w;
}
]]
FragmentShader = [[
uniform vec4 color; uniform vec4 eyepos; uniform vec4 fft; uniform vec4 time;
varying vec3 wpos; varying vec4 vcol;
void main(void) {
  float beat = clamp(fft.y * 4.0 + fft.x * 2.0, 0.0, 1.5);
  float wave = 0.6 + 0.4 * sin(wpos.z * 0.35 + time.x * 3.0);
  float fog = exp(-0.03 * length(eyepos.xyz - wpos));
  gl_FragColor = vec4(color.rgb * vcol.rgb * (1.2 + 3.0 * beat) * wave * fog, 1.0);
}
]]
