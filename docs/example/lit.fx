-- The cube's material effect: mrzconv --effect lit ends the material's name
-- in "_lit", so the player draws it with lit.fx from the scene's folder.
-- A light from above, and the Process entry's tint as the colour.
VertexShader = [[
attribute vec3 pos;
attribute vec3 nor;
uniform mat4 proj;
uniform mat4 view;
uniform mat4 world;
varying vec3 normal;
void main(void)
{
  normal = mat3(world) * nor;
  gl_Position = proj * view * world * vec4(pos, 1.0);
}
]]
FragmentShader = [[
uniform vec4 tint;
varying vec3 normal;
void main(void)
{
  vec3 light = normalize(vec3(0.4, 1.0, 0.6));
  float diffuse = max(dot(normalize(normal), light), 0.0);
  gl_FragColor = vec4(tint.rgb * (0.35 + 0.65 * diffuse), 1.0);
}
]]
