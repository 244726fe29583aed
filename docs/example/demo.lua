-- A first demo: a cube, seen from a camera that circles it, is drawn into
-- a buffer; a post pass shows that buffer on the screen, fades it in, and
-- draws the music's four spectrum values as bars along the bottom.

soundfile = "music.ogg"  -- beside demo.qdb: beeps that light the four bars in turn

Buffer = {
  { name = "scene", color = "RGBA8", depth = "D24", width = 640, height = 360 },
}

Scene = {
  { name = "cube", path = "cube\\cube.MRZ" },  -- "\\" is one "\" in a Lua string
  { name = "quad", path = "quad\\quad.MRZ" },
}

Process = {
  -- The camera mrzconv added circles the cube once in 8 seconds of scene
  -- time; here scene time runs with the demo time. The cube's effect
  -- (cube\lit.fx) reads tint.
  { scene = "cube", demotime = { 0, 8 }, scenetime = { 0, 8 }, vec4 = { tint = "1.0,0.6,0.2,1" } },
  -- Every scene that is drawn needs a Process entry for that time.
  { scene = "quad", demotime = { 0, 8 }, scenetime = { 0, 8 } },
}

Render = {
  -- "clear" is the name of no scene: the entry only clears its target,
  -- to color, both colour and depth (flag).
  { src = "clear", target = { "scene" }, demotime = { 0, 8 },
    vec4 = { color = "0.1,0.15,0.3,1", flag = "1,1,0,0" } },
  -- The cube with its own material, whose effect is cube\lit.fx.
  { src = "cube", target = { "scene" }, demotime = { 0, 8 } },
  -- "screen" is the name of no buffer: the entry draws onto the screen,
  -- with post.fx in place of the quad's material. The buffer "scene" is
  -- the sampler "image"; fade is (1, 0, 0, 0).
  { src = "quad", target = { "screen" }, shader = "post", demotime = { 0, 8 },
    tex = { image = "scene" }, vec4 = { fade = "1" } },
}
