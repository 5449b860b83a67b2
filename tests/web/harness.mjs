// The built page served by a static server of the test's own on a free
// loopback port, driven in the system's Chromium over DevTools.

import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { decodeScreen, glyphsFromJSON, glyphsToJSON, glyphText, learnGlyphs } from "./screen.mjs";

function need(name) {
  const value = process.env[name];
  if (!value) throw new Error(name + " is not set (the tests run from ctest in a VESK_WEB build)");
  return value;
}

export const webDir = () => need("VESK_WEB_DIR");
export const buildDir = () => need("VESK_BUILD_DIR");

// The packages are in the build tree, not beside this file.
const require = createRequire(path.join(need("VESK_WEB_NODE_MODULES"), "noop.js"));
const puppeteer = require("puppeteer-core");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".wasm": "application/wasm",
  ".txt": "text/plain; charset=utf-8",
};

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function startServer(root) {
  const served = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    let file = path.join(root, path.normalize(name));
    if (!file.startsWith(root)) file = root + "/missing";
    if (name.endsWith("/")) file = path.join(file, "index.html");
    fs.readFile(file, (error, data) => {
      served.push({ path: name, status: error ? 404 : 200 });
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {
        "content-type": TYPES[path.extname(file).toLowerCase()] || "application/octet-stream",
        "cache-control": "no-cache",
      });
      response.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    served,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

export async function launchBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "vesk-web-profile-"));
  const args = [
    "--disable-gpu", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run", `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: process.env.VESK_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
    protocolTimeout: 60000,
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A fresh tab on the page, with what it logged and requested.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  const problems = [];
  const requests = [];
  page.on("request", (request) => requests.push(request.url()));
  page.on("pageerror", (error) => problems.push("page error: " + error.message));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push("console: " + message.text());
  });
  await page.evaluateOnNewDocument(() => {
    window.cspViolations = [];
    document.addEventListener("securitypolicyviolation", (event) => {
      window.cspViolations.push(event.violatedDirective + " " + event.blockedURI);
    });
  });
  await page.goto(url, { waitUntil: "load" });
  return { page, problems, requests };
}

export async function readFrame(page) {
  const { width, height, data } = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const image = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    let text = "";
    const bytes = image.data;
    for (let i = 0; i < bytes.length; i += 8192) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  });
  return { width, height, data: Buffer.from(data, "base64") };
}

let glyphs = null;

function inked(frame, row, column) {
  const w = frame.width / 80;
  const h = frame.height / 25;
  for (let y = (row - 1) * h; y < row * h; y++) {
    for (let x = (column - 1) * w; x < column * w; x++) {
      const i = (y * frame.width + x) * 4;
      if (frame.data[i] || frame.data[i + 1] || frame.data[i + 2]) return true;
    }
  }
  return false;
}

export const loadedGlyphs = () => glyphs;

export async function readScreen(page) {
  return decodeScreen(await readFrame(page), glyphs);
}

// Polls the screen until `test(screen)` holds; fails with the last screen.
export async function waitForScreen(page, test, what, timeout = 20000) {
  const end = Date.now() + timeout;
  let screen = null;
  for (;;) {
    screen = await readScreen(page);
    if (test(screen)) return screen;
    if (Date.now() > end) {
      throw new Error(`no screen with ${what} in ${timeout} ms; the last one:\n${screen}`);
    }
    await sleep(100);
  }
}

export const showsText = (text) => (screen) => screen.find(text) !== null;

export async function waitForProgram(page, name, timeout = 20000) {
  await page.waitForFunction((n) => window.veskPage.program === n, { timeout, polling: 100 }, name);
}

// The US keys, unshifted and shifted, as KeyboardEvent.code names them.
const US_KEYS = [
  ["`~", "Backquote"], ["-_", "Minus"], ["=+", "Equal"], ["[{", "BracketLeft"],
  ["]}", "BracketRight"], ["\\|", "Backslash"], [";:", "Semicolon"], ["'\"", "Quote"],
  [",<", "Comma"], [".>", "Period"], ["/?", "Slash"], [" ", "Space"], ["\r", "Enter"],
  ["1!", "Digit1"], ["2@", "Digit2"], ["3#", "Digit3"], ["4$", "Digit4"], ["5%", "Digit5"],
  ["6^", "Digit6"], ["7&", "Digit7"], ["8*", "Digit8"], ["9(", "Digit9"], ["0)", "Digit0"],
];

// Types as a person does, Shift held for the shifted characters (puppeteer's
// own type() sends ">" with no Shift). - and / go through puppeteer's own
// key names, which it sends as keypad keys, as a browser may.
export async function type(page, text) {
  for (const c of text) {
    let code = null;
    let shifted = false;
    if (/[a-z]/i.test(c)) {
      code = "Key" + c.toUpperCase();
      shifted = c !== c.toLowerCase();
    } else if (c === "-" || c === "/") {
      await page.keyboard.type(c);
      continue;
    } else {
      const key = US_KEYS.find(([chars]) => chars.includes(c));
      if (!key) throw new Error("no key types " + JSON.stringify(c));
      code = key[1];
      shifted = key[0].indexOf(c) === 1;
    }
    if (shifted) await page.keyboard.down("Shift");
    await page.keyboard.press(code);
    if (shifted) await page.keyboard.up("Shift");
  }
}

export async function altKey(page, key) {
  await page.keyboard.down("Alt");
  await page.keyboard.press(key);
  await page.keyboard.up("Alt");
}

// Learns the glyphs once from the DOS prompt showing every character from
// 20h up; kept in the build folder for the next run of the same emulator.
export async function ensureGlyphs(browser, url) {
  const store = path.join(buildDir(), "web-test", "glyphs.json");
  const wasmSize = fs.statSync(path.join(webDir(), "emulators", "wdosbox.wasm")).size;
  try {
    const saved = JSON.parse(fs.readFileSync(store, "utf8"));
    if (saved.wasmSize === wasmSize) {
      glyphs = glyphsFromJSON(saved.glyphs);
      return;
    }
  } catch {
    // learned below
  }
  const { page } = await openPage(browser, url);
  await waitForProgram(page, "VESK");
  await page.evaluate(async (bytes) => {
    await window.veskPage.ci.fsWriteFile("C/GLYPHS.TXT", Uint8Array.from(bytes));
  }, [...glyphText()]);
  await page.keyboard.press("Enter"); // an empty line leaves vesk
  await waitForProgram(page, "DOSBOX");
  await type(page, "cls\rtype glyphs.txt\r");
  // The shell puts a blank line before each prompt, so after cls the
  // command stands on row 2; the characters follow on four rows, the last
  // one ending in FEh, a small square, then a blank row and the prompt.
  let frame = null;
  let command = 0;
  for (let i = 0; i < 200; i++) {
    await sleep(100);
    frame = await readFrame(page);
    command = [1, 2, 3].find((row) => inked(frame, row, 1)) || 0;
    if (command && inked(frame, command + 4, 31) && inked(frame, command + 6, 1)) break;
  }
  glyphs = learnGlyphs(frame, command + 1);
  const check = decodeScreen(frame, glyphs).row(command);
  if (!check.startsWith("C:\\>type glyphs.txt")) {
    await keepScreenshot(page, "glyphs");
    throw new Error("the glyph frame is not as expected: its first row reads " + JSON.stringify(check));
  }
  await page.close();
  fs.mkdirSync(path.dirname(store), { recursive: true });
  fs.writeFileSync(store, JSON.stringify({ wasmSize, glyphs: glyphsToJSON(glyphs) }));
}

// On a failure the page as it looked goes into the build folder.
export async function keepScreenshot(page, name) {
  const folder = path.join(buildDir(), "web-test", "failures");
  fs.mkdirSync(folder, { recursive: true });
  const file = path.join(folder, name.replace(/[^A-Za-z0-9]+/g, "-") + ".png");
  await page.screenshot({ path: file }).catch(() => {});
  return file;
}
