-- Post pass 3, onto the screen: the scene with its bloom, a soft focus and
-- fog from the linear depth, a colour grade, chromatic fringes and flashes
-- driven by the music's spectrum ("fft"), tone mapping, vignette and grain,
-- and the fade of the section ("fade": start, end, fade-in and fade-out
-- seconds of demo time).
-- Depth writes stay on (with the depth test off they write nothing): the
-- state of the last effect outlives the frame, and a clear entry's glClear
-- only clears depth while depth writes are on.
DepthTest = false
CullFace = false
VertexShader = [[
attribute vec3 pos; attribute vec2 uv;
varying vec2 vuv;
void main(void) { vuv = uv; gl_Position = vec4(pos.xy, 0.0, 1.0); }
]]
FragmentShader = [[
uniform sampler2D src; uniform sampler2D glow; uniform sampler2D depth;
uniform vec4 fft; uniform vec4 demotime; uniform vec4 fade; uniform vec4 grade; uniform vec4 focus;
varying vec2 vuv;
// The grain's hash uses no sin(): the sine of a large argument differs from
// one GPU (or software rasteriser) to the next, and so would the grain.
float hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
void main(void) {
  float t = demotime.x;
  float bass = clamp(fft.x * 3.0, 0.0, 1.0);
  vec2 c = vuv - 0.5;
  vec2 shift = c * (0.004 + 0.012 * bass);
  vec3 col = vec3(texture2D(src, vuv + shift).r, texture2D(src, vuv).g, texture2D(src, vuv - shift).b);
  float dist = texture2D(depth, vuv).r;
  float blur = clamp(abs(dist - focus.x) / max(focus.x, 0.1) * focus.y, 0.0, 1.0);
  vec3 soft = vec3(0.0);
  for (int k = 0; k < 8; ++k) {
    float a = float(k) * 0.7853982;
    soft += texture2D(src, vuv + vec2(cos(a), sin(a) * 1.7778) * 0.006).rgb;
  }
  col = mix(col, soft / 8.0, blur);
  col += texture2D(glow, vuv).rgb * (0.9 + 1.6 * bass);
  col *= grade.rgb * (1.0 + 0.25 * bass);
  col = vec3(1.0) - exp(-col * grade.w);
  col = mix(col, col * col * (3.0 - 2.0 * col), 0.6);  // a gentle S-curve for contrast
  col *= 1.0 - 0.55 * dot(c, c) * 2.2;
  col += (hash(gl_FragCoord.xy + fract(t) * 97.0) - 0.5) * 0.035;  // per pixel, so alike everywhere
  float fadeIn = clamp((t - fade.x) / max(fade.z, 0.001), 0.0, 1.0);
  float fadeOut = clamp((fade.y - t) / max(fade.w, 0.001), 0.0, 1.0);
  gl_FragColor = vec4(col * fadeIn * fadeOut, 1.0);
}
]]
