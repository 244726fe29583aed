-- aster3 sample demo: "OVR" by Jordan Tuzsuzov, 125 beats a minute.
-- A tunnel of rings, the knight on the road, then the knight's walk
-- through the dungeon, cut to the music's bars. The player reads the
-- tables Buffer, Scene, Process and Render and the name soundfile; this
-- script builds them with a few helpers.

soundfile = "ovr.it"

local bar = 60 / 125 * 4          -- seconds per bar
local function b(n) return n * bar end
local demoEnd = 106

Buffer = {
  { name = "scene",    color = "RGBA16F", depth = "D24", width = 1280, height = 720 },
  { name = "stagebuf", color = "RGBA8",   depth = "D16", width = 960,  height = 540 },
  { name = "lindepth", color = "R32F",                   width = 640,  height = 360 },
  { name = "glow",     color = "RGBA8",                  width = 480,  height = 270 },
}

Scene = {
  { name = "quad",    path = "quad\\quad.MRZ" },
  { name = "title",   path = "title\\title.MRZ" },
  { name = "credits", path = "credits\\credits.MRZ" },
  { name = "intro",   path = "intro\\intro.MRZ" },
  { name = "stage",   path = "stage\\stage.MRZ" },
  { name = "dungeon", path = "dungeon\\dungeon.MRZ" },
}

Process = {}
Render = {}

local function process(scene, t0, t1, s0, s1, camera, vec4)
  Process[#Process + 1] = { scene = scene, demotime = { t0, t1 }, scenetime = { s0, s1 },
                            camera = camera, vec4 = vec4 }
end

local function render(entry) Render[#Render + 1] = entry end

local function v(...) return table.concat({ ... }, ",") end

-- One section: clear the buffer, draw the scene into it, then the post
-- chain (linear depth, bloom, final composite onto the screen).
local function section(scene, buf, t0, t1, look)
  render { src = "clear", target = { buf }, demotime = { t0, t1 },
           vec4 = { color = v(0.01, 0.012, 0.02, 1), flag = v(1, 1, 0, 0) } }
  render { src = scene, target = { buf }, demotime = { t0, t1 } }
  render { src = "quad", target = { "lindepth" }, shader = "post_lindepth", demotime = { t0, t1 },
           tex = { src = buf } }
  render { src = "quad", target = { "glow" }, shader = "post_bright", demotime = { t0, t1 },
           tex = { src = buf }, vec4 = { bloom = v(look.threshold, 1 / 640, 1 / 360, look.bloom) } }
  render { src = "quad", target = { "screen" }, shader = "post_final", demotime = { t0, t1 },
           tex = { src = buf, glow = "glow", depth = "lindepth" },
           vec4 = { fade = v(t0, t1, look.fadeIn or 0, look.fadeOut or 0),
                    grade = look.grade, focus = look.focus } }
end

local function card(scene, t0, t1, fadeIn, fadeOut, scale, y, drift)
  process(scene, t0, t1, 0, t1 - t0)
  render { src = scene, target = { "screen" }, shader = "overlay", demotime = { t0, t1 },
           vec4 = { fade = v(t0, t1, fadeIn, fadeOut), card = v(scale, y, drift, 0) } }
end

-- The post-processing square is updated all the time: its scene time is
-- the demo time, and it carries the music spectrum to the post passes.
process("quad", 0, demoEnd, 0, demoEnd)

local cool = { threshold = 0.55, bloom = 1.3, grade = v(0.9, 1.0, 1.15, 1.4), focus = v(12, 0.5) }
local warm = { threshold = 0.7, bloom = 1.1, grade = v(1.1, 0.95, 0.85, 1.6), focus = v(4.5, 0.45) }
local stageLook = { threshold = 0.6, bloom = 1.2, grade = v(1.05, 0.95, 1.05, 1.5), focus = v(4, 0.8) }

-- Intro, bars 0-12: flying down the ring tunnel; the title fades in.
process("intro", 0, b(12), 0, b(12), "Camera")
section("intro", "scene", 0, b(12), { threshold = cool.threshold, bloom = cool.bloom, grade = cool.grade,
                                      focus = v(30, 0.3), fadeIn = 3 })
card("title", b(2), b(10), 2, 2.5, 0.8, 0.05, 0.01)

-- Breakdown, bars 12-17: the knight on the road. His clips lie end to end
-- on one time line (Attack 0-1.3, Damaged 1.333-2.0, Die 2.033-3.4,
-- Idle 3.433-4.3, Walk 4.333-5.7); each process picks one by scene time.
local idle0, idle1 = 3.4333, 4.3
local t = b(12)
while t < b(15) - 0.01 do
  local t1 = math.min(t + (idle1 - idle0) * 1.2, b(15))
  process("stage", t, t1, idle0, idle0 + (t1 - t) / 1.2, "Camera")
  t = t1
end
process("stage", b(15), b(16.5), 3.4, 2.0333, "CamClose")   -- Die backwards: he rises
process("stage", b(16.5), b(17), 0.0, 1.3, "CamClose")       -- and strikes on the drop
section("stage", "stagebuf", b(12), b(17), { threshold = stageLook.threshold, bloom = stageLook.bloom,
                                             grade = stageLook.grade, focus = stageLook.focus,
                                             fadeIn = 0.4 })

-- Main part, bars 17-32, and finale, bars 35-46 and 50-55: the walk through
-- the dungeon. Its scene time runs on across the cuts; the camera changes
-- every two bars.
local dungeonCameras = { "Camera", "CamSide", "CamFront", "Camera", "CamHigh", "CamSide", "Camera", "CamFront" }
local walked = 0
local function walk(fromBar, toBar, look, cameras)
  local n = 0
  for s = fromBar, toBar - 1, 2 do
    local e = math.min(s + 2, toBar)
    n = n + 1
    process("dungeon", b(s), b(e), walked, walked + b(e - s), cameras[(n - 1) % #cameras + 1])
    walked = walked + b(e - s)
  end
  section("dungeon", "scene", b(fromBar), b(toBar), look)
end
walk(17, 32, warm, dungeonCameras)

-- Second breakdown, bars 32-35: he is hit and falls.
process("stage", b(32), b(33), 1.3333, 2.0, "CamClose")
process("stage", b(33), b(35), 2.0333, 3.4, "Camera")
section("stage", "stagebuf", b(32), b(35), { threshold = stageLook.threshold, bloom = stageLook.bloom,
                                             grade = v(0.9, 0.8, 1.1, 1.5), focus = stageLook.focus,
                                             fadeOut = 0.6 })

walk(35, 46, { threshold = 0.6, bloom = 1.5, grade = v(1.1, 0.9, 1.0, 1.7), focus = v(6, 0.7), fadeIn = 1 },
     { "CamFront", "Camera", "CamSide", "CamHigh", "Camera", "CamSide" })

-- Bars 46-50: back through the tunnel, looking back.
process("intro", b(46), b(50), 10, 10 + b(4), "CamBack")
section("intro", "scene", b(46), b(50), { threshold = 0.5, bloom = 1.6, grade = v(1.0, 0.9, 1.2, 1.5),
                                          focus = v(30, 0.3) })

-- Bars 50-55: a last look down into the hall while the credits roll.
walk(50, 55, { threshold = 0.7, bloom = 1.1, grade = v(0.85, 0.85, 0.95, 1.5), focus = v(8, 0.6),
               fadeOut = 3 }, { "CamHigh" })
card("credits", b(50) + 1, demoEnd, 2, 3, 0.95, -0.3, 0.03)
