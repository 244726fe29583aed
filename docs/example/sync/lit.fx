-- The cube's material effect, as in the first demo, with two sync tracks:
-- tint is the colour (tint.r, tint.g, tint.b), and camera_dist.x moves the
-- cube that many units farther from the camera (camera:dist).
VertexShader = [[
attribute vec3 pos;
attribute vec3 nor;
uniform mat4 proj;
uniform mat4 view;
uniform mat4 world;
uniform vec4 camera_dist;
varying vec3 normal;
void main(void)
{
  normal = mat3(world) * nor;
  vec4 eye = view * world * vec4(pos, 1.0);
  eye.z -= camera_dist.x;
  gl_Position = proj * eye;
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
