-- Post pass 2: the bright parts of the scene, blurred wide, into a small
-- buffer: the bloom the final pass adds back.
DepthTest = false
CullFace = false
VertexShader = [[
attribute vec3 pos; attribute vec2 uv;
varying vec2 vuv;
void main(void) { vuv = uv; gl_Position = vec4(pos.xy, 0.0, 1.0); }
]]
FragmentShader = [[
uniform sampler2D src; uniform vec4 bloom;
varying vec2 vuv;
vec3 bright(vec2 p) { return max(texture2D(src, p).rgb - bloom.x, 0.0); }
void main(void) {
  vec3 sum = bright(vuv) * 0.2;
  float total = 0.2;
  for (int ring = 1; ring <= 3; ++ring) {
    for (int k = 0; k < 8; ++k) {
      float a = float(k) * 0.7853982 + float(ring) * 0.39;
      vec2 o = vec2(cos(a), sin(a)) * bloom.yz * float(ring) * 3.0;
      float w = 1.0 / float(ring + 1);
      sum += bright(vuv + o) * w;
      total += w;
    }
  }
  gl_FragColor = vec4(sum / total * bloom.w, 1.0);
}
]]
