// The page around the web player (player.js and player.wasm): it fetches
// demo.data and the music with a load bar, waits for a click (a browser
// plays sound only after one), then plays the music through an AudioContext
// and draws, at every animation frame, the frame of the music's play
// position until the demo's end time. The player draws and computes the
// spectrum; this page owns the clock, the canvas's size and place, full
// screen, and what a viewer reads when something fails.
//
// index.html?t=SECONDS[&w=W&h=H] draws the one frame of demo time t at WxH
// (1280x720 by default) without a click or sound and leaves what it drew in
// window.asterResult, with document.title "aster3 ready" ("aster3 failed"
// and asterResult.error when it cannot): the tests read it from there.
"use strict";

const kMusicRate = 44100;  // the rate the player's spectrum is computed at

const overlay = document.getElementById("overlay");
const bar = document.getElementById("bar");
const fill = document.getElementById("fill");
const message = document.getElementById("message");
const canvas = document.getElementById("canvas");

function Show(text, progress)
{
    overlay.hidden = false;
    overlay.className = "";
    message.textContent = text;
    bar.hidden = progress === undefined;
    if (progress !== undefined)
        fill.style.width = (100 * Math.min(Math.max(progress, 0), 1)).toFixed(1) + "%";
}

// A failure a viewer can meet is one line in the page, not only in the
// console, where nobody watching a demo looks.
class PageError extends Error {}

// The bytes of url, reporting the share received as they arrive (when the
// server gives the length).
async function FetchBytes(url, what)
{
    let response;
    try {
        response = await fetch(url);
    } catch (error) {
        throw new PageError(location.protocol === "file:"
            ? "The demo cannot be read from a file: serve this folder over HTTP (python3 -m http.server)."
            : `Cannot fetch ${url}: ${error.message}`);
    }
    if (!response.ok)
        throw new PageError(`Cannot fetch ${url}: ${response.status === 404 ? "it is missing" : "HTTP " + response.status}.`);
    const total = Number(response.headers.get("Content-Length")) || 0;
    if (!response.body || !total)
        return new Uint8Array(await response.arrayBuffer());
    const bytes = new Uint8Array(total);
    const reader = response.body.getReader();
    let received = 0;
    for (;;) {
        const { done, value } = await reader.read();
        if (done)
            break;
        if (received + value.length > total)
            throw new PageError(`${url} is longer than the server said: reload the page.`);
        bytes.set(value, received);
        received += value.length;
        Show(`Loading ${what}`, received / total);
    }
    return bytes.subarray(0, received);
}

// The player's log lines go to the console as its own do; the first error
// is kept for the page's line when the load fails.
async function StartPlayer()
{
    if (typeof AsterPlayer !== "function")
        throw new PageError("The web player (player.js) is missing from this folder.");
    if (!document.createElement("canvas").getContext("webgl2"))
        throw new PageError("This browser cannot show the demo: it has no WebGL2.");
    const player = { firstError: "" };
    try {
        player.module = await AsterPlayer({
            canvas,
            print: line => console.log(line),
            printErr: line => {
                console.error(line);
                player.firstError = player.firstError || line;
            },
        });
    } catch {
        // The runtime has logged why; the viewer needs only what failed.
        throw new PageError("The web player (player.wasm) cannot be fetched or run in this browser.");
    }
    return player;
}

async function LoadDemo(player)
{
    const data = await FetchBytes("demo.data", "the demo");
    const m = player.module;
    const at = m._malloc(data.length);
    if (!at)
        throw new PageError("demo.data does not fit in the browser's memory.");
    m.HEAPU8.set(data, at);
    player.handle = m._aster_load(at, data.length);
    m._free(at);
    if (!player.handle)
        throw new PageError("The demo cannot be played: " + (player.firstError || "demo.data is damaged."));
}

// The music decoded at the player's rate, handed to the player for the
// spectrum; the AudioBuffer plays it. Null without music. A music file that
// is missing or undecodable leaves the demo silent, as in the native player.
async function LoadMusic(player)
{
    const m = player.module;
    const name = m.UTF8ToString(m._aster_music_file(player.handle));
    if (!name)
        return null;
    let music;
    try {
        const bytes = await FetchBytes(name, "the music");
        Show("Decoding the music", 1);
        const decoder = new OfflineAudioContext(2, 1, kMusicRate);
        music = await decoder.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
    } catch (error) {
        console.warn(`the music ${name} cannot be played (${error.message}): the demo plays without sound`);
        return null;
    }
    const left = music.getChannelData(0);
    const right = music.numberOfChannels > 1 ? music.getChannelData(1) : left;
    const at = m._malloc(music.length * 8);
    if (!at)
        throw new PageError("The music does not fit in the browser's memory.");
    const samples = m.HEAPF32.subarray(at / 4, at / 4 + music.length * 2);
    for (let i = 0; i < music.length; ++i) {
        samples[2 * i] = left[i];
        samples[2 * i + 1] = right[i];
    }
    m._aster_set_music(player.handle, at, music.length);
    m._free(at);
    return music;
}

// The canvas keeps the demo's aspect, as large as the window allows,
// centred, with black bars on the other sides; its drawing buffer has the
// screen's pixels under it.
function FitCanvas(player)
{
    const aspect = player.module._aster_width(player.handle) / player.module._aster_height(player.handle);
    const width = Math.min(window.innerWidth, window.innerHeight * aspect);
    const height = width / aspect;
    Object.assign(canvas.style, {
        width: width + "px",
        height: height + "px",
        left: (window.innerWidth - width) / 2 + "px",
        top: (window.innerHeight - height) / 2 + "px",
    });
    canvas.width = Math.max(1, Math.round(width * window.devicePixelRatio));
    canvas.height = Math.max(1, Math.round(height * window.devicePixelRatio));
}

function ToggleFullScreen()
{
    if (document.fullscreenElement)
        document.exitFullscreen();
    else
        document.documentElement.requestFullscreen().catch(error => console.warn(`no full screen: ${error.message}`));
}

function ListenForFullScreen()
{
    window.addEventListener("keydown", event => {
        if (event.repeat || event.ctrlKey || event.altKey || event.metaKey)
            return;
        if (event.key === "f" || event.key === "F")
            ToggleFullScreen();
        else if (event.key === "Escape" && document.fullscreenElement)
            document.exitFullscreen();
    });
    window.addEventListener("dblclick", ToggleFullScreen);
}

// The demo time is the play position heard now: the context's time at its
// last output, moved on by the wall clock since then, never going back.
function MusicClock(context, start)
{
    let last = 0;
    return () => {
        let now = context.currentTime;
        if (context.getOutputTimestamp) {
            const stamp = context.getOutputTimestamp();
            if (stamp.contextTime > 0)
                now = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
        }
        last = Math.max(last, now - start);
        return last;
    };
}

// One play from the start to the end time; a click afterwards plays again.
async function Play(player, music)
{
    overlay.hidden = true;
    const context = new AudioContext({ sampleRate: kMusicRate });
    await context.resume();
    let source = null;
    if (music) {
        source = new AudioBufferSourceNode(context, { buffer: music });
        source.connect(context.destination);
    }
    const start = context.currentTime + 0.05;  // the first samples leave whole
    if (source)
        source.start(start);
    const clock = MusicClock(context, start);
    const end = player.module._aster_end_time(player.handle);
    return new Promise(resolve => {
        const Frame = () => {
            const t = clock();
            if (end > 0 && t >= end) {
                if (source)
                    source.stop();
                context.close();
                resolve();
                return;
            }
            player.module._aster_frame(player.handle, t);
            requestAnimationFrame(Frame);
        };
        requestAnimationFrame(Frame);
    });
}

function WaitForClick(text)
{
    Show(text);
    overlay.className = "start";
    return new Promise(resolve => overlay.addEventListener("click", resolve, { once: true }));
}

async function RunPage()
{
    const player = await StartPlayer();
    await LoadDemo(player);
    const music = await LoadMusic(player);
    FitCanvas(player);
    window.addEventListener("resize", () => FitCanvas(player));
    ListenForFullScreen();
    for (let text = "Click to start"; ; text = "The end. Click to play again") {
        await WaitForClick(text);
        await Play(player, music);
    }
}

function Base64(bytes)
{
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
}

// The deterministic mode: one frame, no sound, the pixels handed back.
async function RunFrame(query)
{
    const t = Number(query.get("t"));
    const width = Number(query.get("w") || 1280);
    const height = Number(query.get("h") || 720);
    if (!Number.isFinite(t) || !(width >= 1 && height >= 1 && width <= 16384 && height <= 16384))
        throw new PageError("The page's address needs t=SECONDS and, if given, w and h from 1 to 16384.");
    const player = await StartPlayer();
    await LoadDemo(player);
    await LoadMusic(player);
    Object.assign(canvas.style, { left: "0", top: "0", width: width + "px", height: height + "px" });
    canvas.width = width;
    canvas.height = height;
    overlay.hidden = true;
    const m = player.module;
    m._aster_frame(player.handle, t);
    const at = m._malloc(width * height * 4);
    m._aster_read_pixels(player.handle, at);
    const pixels = Base64(m.HEAPU8.subarray(at, at + width * height * 4));
    m._free(at);
    window.asterResult = { t, width, height, spectrum: [0, 1, 2, 3].map(i => m._aster_spectrum(player.handle, i)), pixels };
    document.title = "aster3 ready";
}

const query = new URLSearchParams(location.search);
const testing = query.has("t");
(testing ? RunFrame(query) : RunPage()).catch(error => {
    const text = error instanceof PageError ? error.message : `The demo stopped: ${error.message || error}`;
    if (!(error instanceof PageError))
        console.error(error);
    Show(text);
    if (testing) {
        window.asterResult = { error: text };
        document.title = "aster3 failed";
    }
});
