-- Solid parts of the intro tunnel: a dim key light, a cyan rim that swells
-- with the bass, fog into deep blue.
VertexShader = [[
attribute vec3 pos; attribute vec4 col; attribute vec3 nor; attribute vec2 uv;
uniform mat4 proj; uniform mat4 view; uniform mat4 world;
varying vec3 wpos; varying vec3 wnor; varying vec4 vcol;
void main(void) {
  vec4 w = world * vec4(pos, 1.0);
  wpos = w.xyz; wnor = mat3(world) * nor; vcol = col;
  gl_Position = proj * view * w;
}
]]
FragmentShader = [[
uniform vec4 color; uniform vec4 eyepos; uniform vec4 fft;
varying vec3 wpos; varying vec3 wnor; varying vec4 vcol;
void main(void) {
  vec3 n = normalize(wnor);
  vec3 v = normalize(eyepos.xyz - wpos);
  float key = max(dot(n, normalize(vec3(0.3, 0.8, 0.5))), 0.0);
  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
  float glint = pow(max(dot(reflect(-v, n), normalize(vec3(0.3, 0.8, 0.5))), 0.0), 24.0);
  float bass = clamp(fft.x * 3.0, 0.0, 1.0);
  vec3 c = color.rgb * vcol.rgb * (0.08 + 0.5 * key) + glint * 0.8
         + rim * vec3(0.25, 0.75, 1.0) * (0.6 + 2.5 * bass);
  float fog = exp(-0.022 * length(eyepos.xyz - wpos));
  gl_FragColor = vec4(mix(vec3(0.01, 0.015, 0.04), c, fog), 1.0);
}
]]
