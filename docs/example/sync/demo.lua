-- The first demo's cube timed on a beat grid, with keys from sync.rocket:
-- a flash on every beat, a colour that ramps over the chorus (bars 5 to 8)
-- and a camera that comes closer on bar 9. At 120 beats a minute, 4 rows a
-- beat and 4 beats a bar, a beat lasts 0.5 s, a bar 2 s: bar 9 starts at
-- 16 s, on row 128.

Sync = { bpm = 120, rows_per_beat = 4, beats_per_bar = 4 }

Buffer = {
  { name = "scene", color = "RGBA8", depth = "D24", width = 640, height = 360 },
}

Scene = {
  { name = "cube", path = "cube\\cube.MRZ" },
  { name = "quad", path = "quad\\quad.MRZ" },
}

Process = {
  { scene = "cube", demotime = { 0, 24 }, scenetime = { 0, 24 } },
  { scene = "quad", demotime = { 0, 24 }, scenetime = { 0, 24 } },
}

Render = {
  { src = "clear", target = { "scene" }, demotime = { 0, 24 },
    vec4 = { color = "0.1,0.15,0.3,1", flag = "1,1,0,0" } },
  -- The cube's effect (cube\lit.fx) reads the tracks tint.r, tint.g,
  -- tint.b (uniform tint) and camera:dist (uniform camera_dist).
  { src = "cube", target = { "scene" }, demotime = { 0, 24 } },
  -- flash.fx reads beat: no keys needed for what every beat does.
  { src = "quad", target = { "screen" }, shader = "flash", demotime = { 0, 24 },
    tex = { image = "scene" } },
}
