#!/usr/bin/env node
// Measures the web page of a VESK_WEB build: what it downloads (as served
// and gzipped), the time from navigation to vesk's whole listing (median of
// cold loads, each in a fresh browser context, and of warm ones, reloads
// that revalidate against the cache) and the CPU the browser uses with vesk
// at its prompt, visible and in a hidden tab.
//
//   bench/web_page.mjs [--build build-web] [--runs 7] [--seconds 5]
//
// Needs the build (cmake --build build-web --target web-page) and chromium.

import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const options = { build: path.join(here, "..", "build-web"), runs: 7, seconds: 5 };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, "");
  if (!(name in options) || process.argv[i + 1] === undefined) {
    console.error("usage: web_page.mjs [--build DIR] [--runs N] [--seconds S]");
    process.exit(2);
  }
  options[name] = name === "build" ? path.resolve(process.argv[i + 1]) : Number(process.argv[i + 1]);
}
const web = path.join(options.build, "web");
if (!fs.existsSync(path.join(web, "index.html"))) {
  console.error(`no page in ${web}: cmake --build ${options.build} --target web-page`);
  process.exit(1);
}
process.env.VESK_WEB_DIR = web;
process.env.VESK_WEB_NODE_MODULES = path.join(options.build, "web-npm", "node_modules");
process.env.VESK_BUILD_DIR = options.build;
const harness = await import("../tests/web/harness.mjs");
const { decodeScreen } = await import("../tests/web/screen.mjs");

// A plain static server, as the page meets one: Last-Modified and 304s.
const served = [];
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
  const file = path.join(web, path.normalize(name.endsWith("/") ? name + "index.html" : name));
  fs.stat(file, (error, stat) => {
    if (error || !file.startsWith(web)) {
      response.writeHead(404);
      response.end();
      return;
    }
    const modified = stat.mtime.toUTCString();
    if (request.headers["if-modified-since"] === modified) {
      response.writeHead(304);
      response.end();
      return;
    }
    const data = fs.readFileSync(file);
    served.push({ name, bytes: data.length, gzipped: zlib.gzipSync(data).length });
    const type = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css",
      ".wasm": "application/wasm", ".json": "application/json", ".svg": "image/svg+xml" };
    response.writeHead(200, { "content-type": type[path.extname(file)] || "application/octet-stream",
      "last-modified": modified, "content-length": data.length });
    response.end(data);
  });
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const chromium = await harness.launchBrowser();
const { browser } = chromium;
await harness.ensureGlyphs(browser, url);
const glyphs = await harness.loadedGlyphs();

const listed = (screen) => screen.find("VESK-MOD.COM") && screen.find("C:\\> ");

// Every frame the page draws, with the time it was drawn.
function recordFrames() {
  window.drawn = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    put.call(this, image, ...rest);
    window.drawn.push({ at: performance.now(), width: image.width, height: image.height,
      data: new Uint8ClampedArray(image.data) });
  };
}

async function timeLoad(page, load) {
  await load();
  await harness.waitForProgram(page, "VESK");
  for (let i = 0; ; i++) {
    const frame = await page.evaluate((n) => {
      const f = window.drawn[n];
      if (!f) return null;
      let text = "";
      for (let j = 0; j < f.data.length; j += 8192) {
        text += String.fromCharCode.apply(null, f.data.subarray(j, j + 8192));
      }
      return { at: f.at, width: f.width, height: f.height, data: btoa(text) };
    }, i);
    if (!frame) {
      await harness.sleep(50);
      i--;
      continue;
    }
    frame.data = Buffer.from(frame.data, "base64");
    if (listed(decodeScreen(frame, glyphs))) {
      const first = await page.evaluate(() => window.veskPage.firstFrameAt);
      return { listing: frame.at, afterFirstFrame: frame.at - first };
    }
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function loads() {
  const cold = [];
  const warm = [];
  for (let run = 0; run < options.runs; run++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(recordFrames);
    cold.push(await timeLoad(page, () => page.goto(url)));
    warm.push(await timeLoad(page, () => page.reload()));
    await context.close();
  }
  return { cold, warm };
}

// CPU seconds of the browser and all its processes, from /proc.
function browserCpu() {
  const ticks = 100; // USER_HZ on Linux
  const children = new Map();
  for (const pid of fs.readdirSync("/proc").filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      children.set(pid, { parent: fields[1], cpu: (Number(fields[11]) + Number(fields[12])) / ticks });
    } catch {
      // ended meanwhile
    }
  }
  const root = String(browser.process().pid);
  let total = 0;
  for (const [pid, info] of children) {
    for (let p = pid, hops = 0; p && hops < 10; p = children.get(p)?.parent, hops++) {
      if (p === root) {
        total += info.cpu;
        break;
      }
    }
  }
  return total;
}

async function cpuShare(seconds) {
  const before = browserCpu();
  const start = Date.now();
  await harness.sleep(seconds * 1000);
  return (100 * (browserCpu() - before)) / ((Date.now() - start) / 1000);
}

const timed = await loads();
const bytes = served;
const firstLoad = [];
for (const file of bytes) {
  if (!firstLoad.some((f) => f.name === file.name)) firstLoad.push(file);
}

// The browser's own cost first, with one blank tab.
const context = await browser.createBrowserContext();
const blank = await context.newPage();
await harness.sleep(1000);
const idle = await cpuShare(options.seconds);
const page = await context.newPage();
await page.goto(url);
await harness.waitForProgram(page, "VESK");
await harness.sleep(1000);
const visible = await cpuShare(options.seconds);
await blank.bringToFront();
await page.waitForFunction(() => document.hidden);
const hidden = await cpuShare(options.seconds);
await context.close();

await chromium.close();
server.close();

const sum = (list, field) => list.reduce((n, f) => n + f[field], 0);
const ms = (v) => `${Math.round(v)} ms`;
console.log(`Download, first load: ${sum(firstLoad, "bytes")} B as served, ` +
  `${sum(firstLoad, "gzipped")} B gzipped, in ${firstLoad.length} files`);
for (const file of firstLoad.sort((a, b) => b.bytes - a.bytes).slice(0, 4)) {
  console.log(`  ${file.name}: ${file.bytes} B (${file.gzipped} B gzipped)`);
}
for (const [name, list] of Object.entries(timed)) {
  const listing = list.map((l) => l.listing);
  const after = list.map((l) => l.afterFirstFrame);
  console.log(`Navigation to the whole listing, ${name} (${list.length} loads): median ` +
    `${ms(median(listing))} (${ms(Math.min(...listing))} to ${ms(Math.max(...listing))}); ` +
    `after the first frame ${ms(median(after))} (aim: within 400 ms)`);
}
console.log(`CPU of the browser, vesk at its prompt: ${visible.toFixed(1)} % of one core visible, ` +
  `${hidden.toFixed(1)} % in a hidden tab; ${idle.toFixed(1)} % with a blank tab alone`);
