-- Materials of the dungeon and the stage: the texture lit by a warm,
-- flickering torch carried just above the camera, a cold fill from above,
-- a pulse of the music's bass, and fog into darkness. The dungeon's floor
-- and walls are two-sided, so nothing is culled and back faces are lit
-- from their own side.
CullFace = false
VertexShader = [[
attribute vec3 pos; attribute vec4 col; attribute vec3 nor; attribute vec2 uv;
uniform mat4 proj; uniform mat4 view; uniform mat4 world;
varying vec3 wpos; varying vec3 wnor; varying vec2 vuv; varying vec4 vcol;
void main(void) {
  vec4 w = world * vec4(pos, 1.0);
  wpos = w.xyz; wnor = mat3(world) * nor; vuv = uv; vcol = col;
  gl_Position = proj * view * w;
}
]]
FragmentShader = [[
uniform sampler2D color_tex; uniform vec4 color; uniform vec4 eyepos;
uniform vec4 demotime; uniform vec4 fft;
varying vec3 wpos; varying vec3 wnor; varying vec2 vuv; varying vec4 vcol;
void main(void) {
  vec4 albedo = texture2D(color_tex, vuv) * color * vcol;
  vec3 n = normalize(wnor);
  if (!gl_FrontFacing) n = -n;
  vec3 toLight = eyepos.xyz + vec3(0.0, 0.8, 0.0) - wpos;
  float d = length(toLight);
  float t = demotime.x;
  float flicker = 0.88 + 0.07 * sin(t * 17.0) + 0.05 * sin(t * 7.3 + 1.7);
  float torch = max(dot(n, toLight / d), 0.0) * flicker * 5.0 / (1.0 + 0.06 * d * d);
  float fill = 0.06 + 0.10 * max(n.y, 0.0);
  float bass = clamp(fft.x * 3.0, 0.0, 1.0);
  vec3 lit = albedo.rgb * (torch * vec3(1.0, 0.68, 0.42)
                           + fill * vec3(0.45, 0.55, 0.9) + bass * 0.35 * vec3(0.55, 0.4, 1.0));
  float fog = exp(-0.045 * length(eyepos.xyz - wpos));
  gl_FragColor = vec4(mix(vec3(0.012, 0.014, 0.024), lit, fog), 1.0);
}
]]
