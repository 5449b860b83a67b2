// The page in a real browser: the DOS vesk and vesk-mod as a user meets
// them there, read back from the canvas.

import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import {
  altKey, buildDir, ensureGlyphs, keepScreenshot, launchBrowser, openPage, readScreen,
  showsText, sleep, startServer, type, waitForProgram, waitForScreen, webDir,
} from "./harness.mjs";

const PAUSE = "Press Enter to continue.";
const LISTING_DONE = (screen) => screen.find("VESK-MOD.COM") !== null && screen.find("C:\\> ") !== null;

// PC colours: 7 light grey, 9 light blue, 10 light green, 12 light red,
// 13 light magenta, 14 yellow.
const DEFAULT_COLOURS = [
  ["CONFIG  .SYS", 7], ["HELLO   .BAS", 9], ["SORT    .PAS", 9], ["HELLO   .BAT", 13],
  ["NOTES   .DOC", 10], ["README  .TXT", 10], ["SAMPLES .ZIP", 14], ["VESK    .COM", 13],
  ["VESK-MOD.COM", 13],
];

// A case that hangs fails on its own, well within ctest's limit.
const CASE = { timeout: 90000 };

let server;
let chromium;

before(async () => {
  server = await startServer(webDir());
  chromium = await launchBrowser();
  await ensureGlyphs(chromium.browser, server.url);
});

after(async () => {
  await chromium?.close();
  await server?.close();
});

// Each case gets a freshly loaded page; its screenshot is kept when it fails.
async function withPage(name, body) {
  const opened = await openPage(chromium.browser, server.url);
  try {
    await waitForProgram(opened.page, "VESK");
    const screen = await waitForScreen(opened.page, LISTING_DONE, "the listing");
    await body(opened, screen);
  } catch (error) {
    const shot = await keepScreenshot(opened.page, name);
    error.message += `\n(screenshot: ${shot})`;
    throw error;
  } finally {
    await opened.page.close();
  }
}

function colourOf(screen, text) {
  const found = screen.find(text);
  assert.ok(found, `${text} is not on the screen:\n${screen}`);
  return found.fg;
}

describe("the page", () => {
  test("boots into vesk on C: with the types' colours, from its own origin alone", CASE, async (t) => {
    await withPage(t.name, async ({ page, problems, requests }, screen) => {
      for (const [entry, colour] of DEFAULT_COLOURS) {
        assert.equal(colourOf(screen, entry), colour, entry);
      }
      const prompt = screen.find("C:\\> ");
      assert.equal(prompt.column, 1);
      // The cursor blinks: it is taken from a frame that shows it.
      const shown = await waitForScreen(page, (s) => s.cursor !== null, "the cursor");
      assert.deepEqual(shown.cursor, { row: prompt.row, column: 6 });
      assert.equal(await page.evaluate(() => document.activeElement.id), "screen");
      const origin = new URL(server.url).origin;
      const outside = requests.filter((url) => !url.startsWith(origin) && !url.startsWith("blob:"));
      assert.deepEqual(outside, []);
      assert.deepEqual(await page.evaluate(() => window.cspViolations), []);
      assert.deepEqual(problems, []);
    });
  });

  test("a command runs through COMMAND.COM, pauses, and Alt-U recalls it, and a shell from vesk offers no restart", CASE, async (t) => {
    await withPage(t.name, async ({ page }) => {
      // - and / come from a browser as keypad keys.
      await type(page, "echo a-b/c\r");
      let screen = await waitForScreen(page, showsText(PAUSE), "the pause");
      assert.ok(screen.lines.some((line) => line.startsWith("a-b/c ")), String(screen));
      await page.keyboard.press("Enter");
      screen = await waitForScreen(page, (s) => !s.find(PAUSE) && LISTING_DONE(s), "the new listing");
      assert.equal(screen.row(screen.find("C:\\> ").row), "C:\\>");
      await altKey(page, "KeyU");
      await waitForScreen(page, showsText("C:\\> echo a-b/c"), "the recalled line");
      // A shell vesk started is not the DOS prompt vesk left: no restart.
      await page.keyboard.press("Escape");
      await type(page, "shell\r");
      await waitForProgram(page, "COMMAND");
      await sleep(700);
      assert.equal(await page.$eval("#restart", (b) => b.hidden), true);
      await type(page, "exit\r");
      await waitForScreen(page, showsText(PAUSE), "the pause after the shell");
    });
  });

  test(">014 .TXT recolours the text files until the next command", CASE, async (t) => {
    await withPage(t.name, async ({ page }) => {
      await type(page, ">014 .TXT\r");
      const screen = await waitForScreen(page, (s) => s.find("README  .TXT")?.fg === 14, "README.TXT in yellow");
      assert.equal(colourOf(screen, "NOTES   .DOC"), 10);
      assert.equal(colourOf(screen, "VESK    .COM"), 13);
    });
  });

  test("vesk-mod's change shows in vesk started again, and is what the download gives", CASE, async (t) => {
    await withPage(t.name, async ({ page }) => {
      await type(page, "\\vesk-mod\r");
      await waitForScreen(page, showsText("Number to change (999 to quit)?"), "vesk-mod's question");
      // Rule 9, .LZH, becomes .SYS in light red.
      await type(page, "9\r");
      await waitForScreen(page, showsText("File type: "), "the field");
      await type(page, ".SYS\r");
      await waitForScreen(page, showsText("Color number?"), "the colour question");
      await type(page, "12\r");
      const table = await waitForScreen(page, showsText(".SYS     Color number: 12"), "the changed rule");
      assert.equal(colourOf(table, ".SYS     Color number: 12"), 12);
      await type(page, "999\r");
      await waitForScreen(page, showsText(PAUSE), "vesk's pause after vesk-mod");
      await page.keyboard.press("Enter");
      // vesk reads its rules when it starts: this one still has the old.
      let screen = await waitForScreen(page, (s) => !s.find(PAUSE) && LISTING_DONE(s), "the listing");
      assert.equal(colourOf(screen, "CONFIG  .SYS"), 7);

      await page.keyboard.press("Enter");
      await waitForProgram(page, "DOSBOX");
      await page.waitForSelector("#restart:not([hidden])", { timeout: 5000 });
      screen = await waitForScreen(page, showsText("vesk 1.0"), "the banner");
      await page.click("#restart");
      await waitForProgram(page, "VESK");
      screen = await waitForScreen(page, (s) => s.find("CONFIG  .SYS")?.fg === 12, "CONFIG.SYS in light red");
      assert.equal(colourOf(screen, "README  .TXT"), 10);
      assert.equal(await page.$eval("#restart", (b) => b.hidden), true);

      const folder = fs.mkdtempSync(path.join(os.tmpdir(), "vesk-web-download-"));
      try {
        const session = await page.createCDPSession();
        await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
        await page.click("#download");
        const file = path.join(folder, "vesk.com");
        for (let i = 0; i < 100 && !fs.existsSync(file); i++) await sleep(100);
        const got = fs.readFileSync(file);
        const built = fs.readFileSync(path.join(buildDir(), "vesk.com"));
        assert.equal(got.length, 9030);
        const changed = [];
        for (let i = 0; i < got.length; i++) if (got[i] !== built[i]) changed.push(i + 1);
        // Rule 9's colour at 135 + 6 * 9, its text from 7777 + 8 * 9.
        assert.equal(got[189 - 1], 12);
        assert.equal(got.subarray(7849 - 1, 7849 + 3).toString("latin1"), ".SYS");
        assert.ok(changed.every((at) => at === 189 || (at >= 7849 && at <= 7852)), `changed: ${changed}`);
      } finally {
        fs.rmSync(folder, { recursive: true, force: true });
      }
      assert.equal(await page.evaluate(() => document.activeElement.id), "screen");
    });
  });

  test("a key held while focus leaves is released", CASE, async (t) => {
    await withPage(t.name, async ({ page }) => {
      await page.keyboard.down("Shift");
      await page.focus("#download");
      await page.keyboard.up("Shift"); // reaches the button, not DOS
      await page.click("#screen");
      await type(page, "ab");
      const screen = await waitForScreen(page, showsText("C:\\> a"), "the typed line");
      assert.equal(screen.row(screen.find("C:\\> ").row), "C:\\> ab");
    });
  });

  test("a hidden tab pauses the emulator and showing it again resumes", CASE, async (t) => {
    await withPage(t.name, async ({ page }) => {
      const frames = () => page.evaluate(() => window.veskPage.frameCount);
      const other = await chromium.browser.newPage();
      try {
        await other.bringToFront();
        await page.waitForFunction(() => document.hidden, { timeout: 5000 });
        await sleep(300);
        const hidden = await frames();
        await sleep(1500);
        assert.equal(await frames(), hidden, "frames came while the tab was hidden");
      } finally {
        await other.close();
      }
      await page.bringToFront();
      await page.waitForFunction(() => !document.hidden, { timeout: 5000 });
      const shown = await frames();
      await sleep(1500);
      assert.ok((await frames()) > shown, "no frame after the tab was shown again");
      await type(page, "x");
      await waitForScreen(page, showsText("C:\\> x"), "a key typed after the pause");
    });
  });

  test("the screen is drawn at a whole number of device pixels per pixel", CASE, async (t) => {
    await withPage(t.name, async ({ page }) => {
      for (const [width, height, ratio] of [[800, 600, 1], [1600, 1000, 1], [1280, 900, 1.5], [500, 400, 2]]) {
        await page.setViewport({ width, height, deviceScaleFactor: ratio });
        // Layout keeps CSS sizes to 1/64 px, so a whole scale is near one.
        await page.waitForFunction(() => {
          const canvas = document.getElementById("screen");
          const box = canvas.getBoundingClientRect();
          const x = (box.width * devicePixelRatio) / canvas.width;
          const y = (box.height * devicePixelRatio) / canvas.height;
          const whole = Math.round(x);
          return whole >= 1 && Math.abs(x - whole) < 0.01 && Math.abs(y - whole) < 0.01;
        }, { timeout: 3000, polling: 50 }).catch(async () => {
          const box = await page.$eval("#screen", (c) => c.getBoundingClientRect().toJSON());
          assert.fail(`${width}x${height}@${ratio}: the screen is ${box.width}x${box.height} CSS px`);
        });
      }
      // Still the listing: resizing loses nothing.
      await waitForScreen(page, LISTING_DONE, "the listing after resizing");
    });
  });
});
