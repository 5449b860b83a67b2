"use strict";

// The page: boots DOSBox (the emulators package) with the drive of
// drive/files.json on C:, starts vesk, draws the text screen and passes the
// keyboard on. veskPage is what the tests and the benchmark read.
(function () {
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const restartButton = document.getElementById("restart");
  const downloadButton = document.getElementById("download");
  const status = document.getElementById("status");

  // vesk's listing is up within 0.4 s of the first frame at this speed;
  // the default, about 3000 cycles a millisecond, takes twice as long.
  const CYCLES = "fixed 20000";
  const DOSBOX_CONF = [
    "[sdl]", "autolock=false",
    "[dosbox]", "machine=vga", "memsize=16",
    "[cpu]", "core=auto", "cputype=auto", "cycles=" + CYCLES,
    "[mixer]", "nosound=true",
    "[speaker]", "pcspeaker=false",
    "[autoexec]",
    // The drive's files lie in C/, beside the emulator's own .jsdos.
    "mount c C", "c:", "cls", "vesk", ""].join("\n");

  const page = {
    firstFrameAt: null,
    frameCount: 0,
    program: "",
    ci: null,
  };
  window.veskPage = page;

  // KeyboardEvent.code to the emulator's key numbers (GLFW's). A browser
  // may send - and / as keypad keys, so the keypad is mapped whole.
  const KEYS = {
    Space: 32, Quote: 39, Comma: 44, Minus: 45, Period: 46, Slash: 47,
    Semicolon: 59, Equal: 61, BracketLeft: 91, Backslash: 92, BracketRight: 93,
    Backquote: 96, IntlBackslash: 162,
    Escape: 256, Enter: 257, Tab: 258, Backspace: 259, Insert: 260, Delete: 261,
    ArrowRight: 262, ArrowLeft: 263, ArrowDown: 264, ArrowUp: 265,
    PageUp: 266, PageDown: 267, Home: 268, End: 269,
    CapsLock: 280, ScrollLock: 281, NumLock: 282, PrintScreen: 283, Pause: 284,
    NumpadDecimal: 330, NumpadDivide: 331, NumpadMultiply: 332, NumpadSubtract: 333,
    NumpadAdd: 334, NumpadEnter: 335, NumpadEqual: 336,
    ShiftLeft: 340, ControlLeft: 341, AltLeft: 342,
    ShiftRight: 344, ControlRight: 345, AltRight: 346,
  };
  for (let i = 0; i < 26; i++) KEYS["Key" + String.fromCharCode(65 + i)] = 65 + i;
  for (let i = 0; i < 10; i++) {
    KEYS["Digit" + i] = 48 + i;
    KEYS["Numpad" + i] = 320 + i;
  }
  for (let i = 1; i <= 12; i++) KEYS["F" + i] = 289 + i;

  let ci = null;
  const down = new Set();

  function send(key, pressed) {
    if (ci) ci.sendKeyEvent(key, pressed);
  }

  // A key held while focus leaves would stay down in DOS.
  function releaseAll() {
    for (const key of down) send(key, false);
    down.clear();
  }

  canvas.addEventListener("keydown", (event) => {
    const key = KEYS[event.code];
    if (key === undefined) return;
    event.preventDefault();
    down.add(key);
    send(key, true); // a repeat too: DOS types it again
  });
  canvas.addEventListener("keyup", (event) => {
    const key = KEYS[event.code];
    if (key === undefined) return;
    event.preventDefault();
    if (down.delete(key)) send(key, false);
  });
  canvas.addEventListener("blur", releaseAll);
  window.addEventListener("blur", releaseAll);
  canvas.addEventListener("mousedown", (event) => {
    event.preventDefault();
    canvas.focus();
  });

  function type(text) {
    for (const c of text) {
      const key = c === "\r" ? KEYS.Enter : KEYS["Key" + c.toUpperCase()];
      send(key, true);
      send(key, false);
    }
  }

  // The canvas keeps the emulator's pixels; its CSS size is a whole number
  // of device pixels for each of them wherever the window is big enough.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = Math.max(1, document.getElementById("frame").clientWidth) * ratio;
    const tall = Math.max(1, window.innerHeight - 150) * ratio;
    const fits = Math.min(room / canvas.width, tall / canvas.height);
    const scale = fits >= 1 ? Math.floor(fits) : fits;
    canvas.style.width = (canvas.width * scale) / ratio + "px";
    canvas.style.height = (canvas.height * scale) / ratio + "px";
  }
  window.addEventListener("resize", fit);
  // A zoom that leaves the window's size alone still changes the ratio.
  function watchRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener("change", () => {
      fit();
      watchRatio();
    }, { once: true });
  }
  watchRatio();

  let pending = null;
  let image = null;

  function draw() {
    const frame = pending;
    pending = null;
    if (!frame) return;
    const { width, height, rgb, rgba } = frame;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      fit();
    }
    if (!image || image.width !== width || image.height !== height) {
      image = context.createImageData(width, height);
    }
    const out = image.data;
    if (rgba) {
      out.set(rgba.subarray(0, out.length));
    } else {
      for (let i = 0, j = 0; j < out.length; i += 3, j += 4) {
        out[j] = rgb[i];
        out[j + 1] = rgb[i + 1];
        out[j + 2] = rgb[i + 2];
        out[j + 3] = 255;
      }
    }
    context.putImageData(image, 0, 0);
  }

  function onFrame(rgb, rgba) {
    if (!rgb && !rgba) return;
    if (page.firstFrameAt === null) page.firstFrameAt = performance.now();
    page.frameCount++;
    // The size is taken from every frame: on a second load the size event
    // can come before anything listens for it.
    pending = { width: ci.width(), height: ci.height(), rgb, rgba };
    requestAnimationFrame(draw);
  }

  // The emulator's loop costs more than a core even at an idle prompt.
  document.addEventListener("visibilitychange", () => {
    if (!ci) return;
    if (document.hidden) {
      releaseAll();
      ci.pause();
    } else {
      ci.resume();
    }
  });

  // The first shell, left when vesk ends, is DOSBOX; COMMAND is one that
  // vesk started.
  async function watchProgram() {
    if (ci && !document.hidden) {
      try {
        page.program = await ci.getRunningProgram();
      } catch (error) {
        page.program = "";
      }
      restartButton.hidden = page.program !== "DOSBOX";
    }
    setTimeout(watchProgram, 300);
  }

  restartButton.addEventListener("click", () => {
    releaseAll();
    // Esc empties whatever was typed at the DOS prompt.
    send(KEYS.Escape, true);
    send(KEYS.Escape, false);
    type("vesk\r");
    restartButton.hidden = true;
    canvas.focus();
  });

  async function findOnDrive(name) {
    const tree = await ci.fsTree();
    const drive = (tree.nodes || []).find((node) => node.name === "C");
    const file = ((drive && drive.nodes) || []).find(
      (node) => node.nodes === null && node.name.toUpperCase() === name);
    return file ? "C/" + file.name : null;
  }

  downloadButton.addEventListener("click", async () => {
    status.textContent = "";
    canvas.focus();
    if (!ci) return;
    const path = await findOnDrive("VESK.COM");
    if (!path) {
      status.textContent = "There is no VESK.COM on drive C:.";
      return;
    }
    const bytes = await ci.fsReadFile(path);
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = "vesk.com";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  });

  async function loadDrive() {
    const names = await (await fetch("drive/files.json")).json();
    return Promise.all(names.map(async (name) => {
      const response = await fetch("drive/" + encodeURIComponent(name));
      if (!response.ok) throw new Error("drive/" + name + ": " + response.status);
      return { path: "C/" + name, contents: new Uint8Array(await response.arrayBuffer()) };
    }));
  }

  async function start() {
    fit();
    canvas.focus();
    // Everything the emulator fetches comes from beside the page.
    emulators.pathPrefix = "emulators/";
    const drive = await loadDrive();
    ci = await emulators.dosboxWorker(
      [{ dosboxConf: DOSBOX_CONF, jsdosConf: { version: "8" } }, ...drive]);
    page.ci = ci;
    ci.events().onFrame(onFrame);
    if (document.hidden) ci.pause();
    watchProgram();
  }

  start().catch((error) => {
    status.textContent = "The emulator did not start: " + error.message;
  });
})();
