-- Post pass 1: the scene's depth buffer as linear distance, into a
-- one-channel float buffer that the final pass reads for fog and focus.
DepthTest = false
CullFace = false
VertexShader = [[
attribute vec3 pos; attribute vec2 uv;
varying vec2 vuv;
void main(void) { vuv = uv; gl_Position = vec4(pos.xy, 0.0, 1.0); }
]]
FragmentShader = [[
uniform sampler2D src_depth; uniform vec4 vparam;
varying vec2 vuv;
void main(void) {
  float n = vparam.x, f = vparam.y;
  float z = texture2D(src_depth, vuv).r * 2.0 - 1.0;
  gl_FragColor = vec4(2.0 * n * f / (f + n - z * (f - n)), 0.0, 0.0, 1.0);
}
]]
