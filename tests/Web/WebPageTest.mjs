// The exported web page in Debian's Chromium against the native player.
// node WebPageTest.mjs BUILD_DIR exports the sample demo and the manual's
// two examples with BUILD_DIR/aster3, serves each export on 127.0.0.1 and
// loads index.html?t=T&w=W&h=H at ten times of each demo: the page's
// frame must match aster3 --capture's frame of that time and size (mean
// absolute difference at most 2 of 255 in each channel, 99% of pixels
// within 8: SwiftShader and llvmpipe rasterise slightly differently), its
// spectrum print_fft's within 1e-4, with no console error. Then the
// page as a viewer meets it: the load, "Click to start", the letterboxed
// canvas playing to the end, full screen, and a browser without WebGL2, a
// missing or damaged demo.data or a missing player.wasm told in one line.
//
// Exit code 77 (a skip for CTest) without the web player, playwright-core
// or Chromium, naming what is missing.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const kSkip = 77;
const kChromium = "/usr/bin/chromium";
const kWidth = 384;
const kHeight = 216;
const kMeanLimit = 2;     // of 255, each channel
const kPixelLimit = 8;    // of 255, the largest channel difference of one pixel
const kPixelShare = 0.99; // of the pixels within kPixelLimit
// The sample demo's intro tunnel is a finely striped texture seen far off
// and sampled without mipmaps: a texel picked by a coordinate a rounding
// apart (SwiftShader and llvmpipe interpolate differently in the last bits)
// is a bright stripe or a dark gap, so up to 1.6% of its pixels differ by
// more than kPixelLimit while the means stay under 0.6.
const kAliasedPixelShare = 0.98;
const kSpectrumLimit = 1e-4;

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, "../..");
const build = path.resolve(process.argv[2] || path.join(source, "build"));
const aster3 = path.join(build, "aster3");

function Skip(reason)
{
    console.log(`skipped: ${reason}`);
    process.exit(kSkip);
}

let failures = 0;
function Check(ok, what)
{
    if (!ok) {
        ++failures;
        console.log(`FAILED: ${what}`);
    }
    return ok;
}

function Run(program, args)
{
    return execFileSync(program, args, { maxBuffer: 1 << 28, stdio: ["ignore", "pipe", "pipe"] });
}

// The demos and their times: spread over each, away from the cuts the
// demos make on whole seconds, the first near the start and the last near
// the end.
function Demos(work)
{
    const demos = [];
    const sample = path.join(build, "demo.qdb");
    if (fs.existsSync(sample))
        demos.push({ name: "sample demo", demo: sample,
                     times: [0.25, 9.7, 20.3, 31.1, 42.6, 53.9, 64.2, 75.8, 88.4, 105.5],
                     pixelShare: kAliasedPixelShare });
    else
        console.log("note: no build/demo.qdb (scripts/fetch-assets, then a build, makes it): only the examples");
    for (const [name, folder, times] of [
        ["example", "docs/example", [0.1, 0.8, 1.6, 2.3, 3.1, 3.9, 4.6, 5.4, 6.2, 7.9]],
        ["sync example", "docs/example/sync", [0.1, 2.4, 4.9, 7.3, 9.8, 12.2, 14.6, 17.1, 19.5, 23.8]],
    ]) {
        const out = path.join(work, name.replace(" ", "-"));
        Run("sh", [path.join(source, folder, "make.sh"), build, out]);
        demos.push({ name, demo: path.join(out, "files"), times });
    }
    return demos;
}

const kTypes = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };

// The export served with one file changed, below /VARIANT/: the file and
// what the server sends of it (null: nothing, a 404).
const kVariants = {
    "no-data": ["/demo.data", () => null],
    "damaged-data": ["/demo.data", bytes => bytes.subarray(0, bytes.length >> 1)],
    "no-wasm": ["/player.wasm", () => null],
};

// Serves the folder root on 127.0.0.1 at a free port, and its variants.
function Serve(root)
{
    const server = http.createServer((request, response) => {
        let name = decodeURIComponent(new URL(request.url, "http://host").pathname);
        const variant = kVariants[name.split("/")[1]];
        if (variant)
            name = name.slice(name.indexOf("/", 1));
        const file = path.join(root, path.normalize(name));
        let bytes = file.startsWith(root) && fs.existsSync(file) && fs.statSync(file).isFile() ? fs.readFileSync(file) : null;
        if (bytes && variant && variant[0] === name)
            bytes = variant[1](bytes);
        if (!bytes) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
                                  "Content-Length": bytes.length }).end(bytes);
    });
    return new Promise(resolve => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The native frame of demo time t at kWidth x kHeight: its PNG file, and
// its pixels as RGB rows from the top.
function NativeFrame(demo, t, work)
{
    const folder = path.join(work, `frame-${t}`);
    fs.rmSync(folder, { recursive: true, force: true });
    Run(aster3, ["--demo", demo, "--capture", folder, "--size", `${kWidth}x${kHeight}`, "--fps", "60",
                 "--from", String(t), "--to", String(t + 0.5 / 60), "--strict"]);
    const [png] = fs.readdirSync(folder).filter(name => name.endsWith(".png"));
    const file = path.join(work, "native.png");
    fs.renameSync(path.join(folder, png), file);
    fs.rmSync(folder, { recursive: true });
    return { file, rgb: Run("convert", [file, "-depth", "8", "rgb:-"]) };
}

// A frame that differs is left in build/web-page-diff/ beside the native
// one, with their difference eight times brighter.
function KeepDifference(page, native, what)
{
    const folder = path.join(build, "web-page-diff");
    fs.mkdirSync(folder, { recursive: true });
    const name = path.join(folder, what.replace(/[^A-Za-z0-9.]+/g, "-"));
    fs.writeFileSync(`${name}.rgba`, page);
    Run("convert", ["-size", `${kWidth}x${kHeight}`, "-depth", "8", `rgba:${name}.rgba`, "-flip", "-alpha", "off",
                    `${name}-page.png`]);
    fs.rmSync(`${name}.rgba`);
    fs.copyFileSync(native.file, `${name}-native.png`);
    Run("convert", [`${name}-page.png`, `${name}-native.png`, "-compose", "difference", "-composite",
                    "-evaluate", "multiply", "8", `${name}-difference.png`]);
    console.log(`  the frames and their difference: ${name}-*.png`);
}

// The spectrum value of each time, as the native player's frames see it.
function NativeSpectra(demo, times)
{
    const music = Run(aster3, ["--demo", demo, "--print-music"]).toString().trim();
    if (!music)
        return times.map(() => [0, 0, 0, 0]);
    const folder = fs.statSync(demo).isDirectory() ? demo : path.dirname(demo);
    const lines = Run(path.join(build, "tests", "print_fft"), [path.join(folder, music), ...times.map(String)])
                      .toString().split("\n").filter(line => line.startsWith("spectrum "));
    return lines.map(line => line.split(" ").slice(2).map(Number));
}

// The page's frame (RGBA rows from the bottom) against the native one.
function CompareFrames(page, native, what, pixelShare)
{
    const sums = [0, 0, 0];
    let within = 0;
    for (let y = 0; y < kHeight; ++y) {
        for (let x = 0; x < kWidth; ++x) {
            const p = ((kHeight - 1 - y) * kWidth + x) * 4;
            const n = (y * kWidth + x) * 3;
            let largest = 0;
            for (let c = 0; c < 3; ++c) {
                const difference = Math.abs(page[p + c] - native.rgb[n + c]);
                sums[c] += difference;
                largest = Math.max(largest, difference);
            }
            within += largest <= kPixelLimit;
        }
    }
    const means = sums.map(sum => sum / (kWidth * kHeight));
    const share = within / (kWidth * kHeight);
    if (!Check(means.every(mean => mean <= kMeanLimit) && share >= pixelShare,
               `${what}: mean differences ${means.map(m => m.toFixed(2)).join(", ")}, ` +
               `${(100 * share).toFixed(2)}% of pixels within ${kPixelLimit}`))
        KeepDifference(page, native, what);
}

async function PageResult(page, url)
{
    await page.goto(url);
    await page.waitForFunction(() => /^aster3 (ready|failed)$/.test(document.title), null, { timeout: 120000 });
    return page.evaluate(() => window.asterResult);
}

// Console errors and uncaught exceptions of a page, as they come.
function Errors(page)
{
    const errors = [];
    page.on("console", message => message.type() === "error" && errors.push(message.text()));
    page.on("pageerror", error => errors.push(error.message));
    return errors;
}

async function CheckFrames(browser, base, entry, work)
{
    const spectra = NativeSpectra(entry.demo, entry.times);
    Check(spectra.length === entry.times.length, `${entry.name}: print_fft printed ${spectra.length} lines`);
    const page = await browser.newPage({ viewport: { width: kWidth, height: kHeight } });
    const errors = Errors(page);
    for (const [i, t] of entry.times.entries()) {
        const what = `${entry.name} at ${t} s`;
        const result = await PageResult(page, `${base}/index.html?t=${t}&w=${kWidth}&h=${kHeight}`);
        if (!Check(result && !result.error, `${what}: the page failed: ${result && result.error}`))
            continue;
        Check(result.width === kWidth && result.height === kHeight, `${what}: the page drew ${result.width}x${result.height}`);
        CompareFrames(Buffer.from(result.pixels, "base64"), NativeFrame(entry.demo, t, work), what,
                      entry.pixelShare || kPixelShare);
        const spectrum = spectra[i] || [];
        Check(result.spectrum.every((value, c) => Math.abs(value - spectrum[c]) <= kSpectrumLimit),
              `${what}: spectrum ${result.spectrum.join(" ")} against the native ${spectrum.join(" ")}`);
    }
    Check(errors.length === 0, `${entry.name}: console errors: ${errors.join(" | ")}`);
    await page.close();
}

// What a viewer meets: the load ends in "Click to start"; a click plays the
// demo in a canvas of its aspect, centred in a window of another, the
// picture moving; F and a double click toggle full screen, Escape leaves
// it; at the demo's end time the page offers to play it again.
async function CheckPlay(browser, base, entry)
{
    const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
    const errors = Errors(page);
    await page.goto(`${base}/index.html`);
    await page.waitForSelector("#overlay.start", { timeout: 120000 });
    Check(await page.textContent("#message") === "Click to start", `${entry.name}: the page does not ask for a click`);
    await page.click("#overlay");
    await page.waitForSelector("#overlay", { state: "hidden" });
    const box = await page.locator("#canvas").boundingBox();
    Check(Math.abs(box.width - 800) < 1 && Math.abs(box.y - (600 - box.height) / 2) < 1 &&
          Math.abs(box.width / box.height - 16 / 9) < 0.01,
          `${entry.name}: the canvas is at ${JSON.stringify(box)}, not letterboxed at 16:9 in 800x600`);
    const canvas = page.locator("#canvas");
    const first = await canvas.screenshot();
    let moved = false;
    for (let shot = 0; shot < 40 && !moved; ++shot) {
        await page.waitForTimeout(250);
        moved = !first.equals(await canvas.screenshot());
    }
    Check(moved, `${entry.name}: the picture stood still for ten seconds`);
    for (const [name, action, fullScreen] of [["F", () => page.keyboard.press("f"), true],
                                              ["Escape", () => page.keyboard.press("Escape"), false],
                                              ["a double click", () => page.mouse.dblclick(400, 300), true],
                                              ["another double click", () => page.mouse.dblclick(400, 300), false]]) {
        await action();
        await page.waitForFunction(expected => !!document.fullscreenElement === expected, fullScreen, { timeout: 5000 })
            .catch(() => Check(false, `${entry.name}: full screen is not ${fullScreen} after ${name}`));
    }
    await page.waitForSelector("#overlay.start", { timeout: 120000 });
    Check(await page.textContent("#message") === "The end. Click to play again",
          `${entry.name}: after the demo the page says "${await page.textContent("#message")}"`);
    Check(errors.length === 0, `${entry.name}: console errors while playing: ${errors.join(" | ")}`);
    await page.close();
}

// A demo.data that is missing or damaged, and a player.wasm that is
// missing, are one line in the page.
async function CheckFailures(browser, base)
{
    for (const [variant, expected] of [["no-data", "Cannot fetch demo.data: it is missing."],
                                        ["damaged-data", "The demo cannot be played: "],
                                        ["no-wasm", "The web player (player.wasm) cannot be fetched"]]) {
        const page = await browser.newPage({ viewport: { width: 640, height: 360 } });
        const result = await PageResult(page, `${base}/${variant}/index.html?t=1`);
        const shown = await page.textContent("#message");
        Check(result && result.error && result.error.startsWith(expected) && shown === result.error &&
              await page.locator("#message").isVisible(),
              `${variant}: the page said "${shown}", its result's error "${result && result.error}"`);
        await page.close();
    }
}

// A browser without WebGL2 is told so in the page, before anything loads.
async function CheckWithoutWebGL2(launch, base)
{
    const browser = await launch(["--disable-webgl2"]);
    const page = await browser.newPage({ viewport: { width: 640, height: 360 } });
    const result = await PageResult(page, `${base}/index.html?t=1`);
    Check(result && result.error === "This browser cannot show the demo: it has no WebGL2." &&
          await page.textContent("#message") === result.error,
          `without WebGL2 the page said "${await page.textContent("#message")}"`);
    await browser.close();
}

async function Main()
{
    if (!fs.existsSync(path.join(build, "web", "player.js")))
        Skip(`no ${build}/web/player.js: scripts/build-web builds the web player`);
    let chromium;
    try {
        ({ chromium } = await import("playwright-core"));
    } catch {
        Skip(`no playwright-core: run npm ci in ${here}`);
    }
    if (!fs.existsSync(kChromium))
        Skip(`no ${kChromium} (Debian's chromium)`);
    const work = fs.mkdtempSync(path.join(os.tmpdir(), "aster3-web-"));
    const launch = (more = []) => chromium.launch({
        executablePath: kChromium,
        args: ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", ...more],
    });
    const browser = await launch();
    try {
        for (const entry of Demos(work)) {
            const out = path.join(work, `${entry.name.replace(" ", "-")}-web`);
            Run(aster3, ["--export-web", entry.demo, out, "--strict"]);
            const server = await Serve(out);
            const base = `http://127.0.0.1:${server.address().port}`;
            console.log(`${entry.name}: ${entry.times.length} frames`);
            await CheckFrames(browser, base, entry, work);
            if (entry.name === "example") {
                await CheckPlay(browser, base, entry);
                await CheckFailures(browser, base);
                await CheckWithoutWebGL2(launch, base);
            }
            server.close();
        }
    } finally {
        await browser.close();
        fs.rmSync(work, { recursive: true, force: true });
    }
    console.log(failures ? `${failures} checks failed` : "all checks passed");
    process.exit(failures ? 1 : 0);
}

await Main();
