-- The pass onto the screen: the buffer bound as "image", faded in over
-- fade.x seconds of demo time, and along the bottom four bars whose
-- brightness is the music's spectrum: fft.x, fft.y, fft.z, fft.w.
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
uniform vec4 fade;
uniform vec4 demotime;
uniform vec4 fft;
varying vec2 st;
void main(void)
{
  vec3 col = texture2D(image, st).rgb * clamp(demotime.x / fade.x, 0.0, 1.0);
  if (st.y < 0.125) {
    float bar = floor(st.x * 4.0);
    float level = bar < 1.0 ? fft.x : bar < 2.0 ? fft.y : bar < 3.0 ? fft.z : fft.w;
    col = vec3(level);
  }
  gl_FragColor = vec4(col, 1.0);
}
]]
