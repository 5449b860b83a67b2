#!/usr/bin/env node
// The README's picture of the web page: the page of a VESK_WEB build in
// headless Chromium, vesk's listing up and a command being typed.
//
//   tools/web_screenshot.mjs [--build build-web] [--output docs/web-page.png]

import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const options = { build: path.join(here, "..", "build-web"), output: path.join(here, "..", "docs", "web-page.png") };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, "");
  if (!(name in options) || process.argv[i + 1] === undefined) {
    console.error("usage: web_screenshot.mjs [--build DIR] [--output FILE]");
    process.exit(2);
  }
  options[name] = path.resolve(process.argv[i + 1]);
}
process.env.VESK_WEB_DIR = path.join(options.build, "web");
process.env.VESK_WEB_NODE_MODULES = path.join(options.build, "web-npm", "node_modules");
process.env.VESK_BUILD_DIR = options.build;
const harness = await import("../tests/web/harness.mjs");

const server = await harness.startServer(process.env.VESK_WEB_DIR);
const chromium = await harness.launchBrowser();
try {
  await harness.ensureGlyphs(chromium.browser, server.url);
  const { page } = await harness.openPage(chromium.browser, server.url);
  await page.setViewport({ width: 860, height: 600 });
  await harness.waitForProgram(page, "VESK");
  await harness.type(page, ">014 .TXT\r");
  await harness.waitForScreen(page, (s) => s.find("README  .TXT")?.fg === 14, "the recoloured listing");
  await harness.type(page, "type notes.doc");
  await harness.waitForScreen(page, (s) => s.cursor && s.find("C:\\> type notes.doc"), "the typed line");
  await page.screenshot({ path: options.output });
  console.log("wrote " + options.output);
} finally {
  await chromium.close();
  await server.close();
}
