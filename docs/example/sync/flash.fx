-- The pass onto the screen: the buffer bound as "image", brightened at the
-- start of every beat and fading within it. beat.z is the fraction of the
-- beat gone by: 0 on the beat, nearly 1 just before the next.
DepthTest = false
CullFace = false
VertexShader = [[
attribute vec3 pos;
attribute vec2 uv;
varying vec2 st;
void main(void)
{
  st = uv;
  gl_Position = vec4(pos.xy, 0.0, 1.0);
}
]]
FragmentShader = [[
uniform sampler2D image;
uniform vec4 beat;
varying vec2 st;
void main(void)
{
  float flash = pow(1.0 - beat.z, 8.0);
  gl_FragColor = vec4(texture2D(image, st).rgb + vec3(0.5 * flash), 1.0);
}
]]
