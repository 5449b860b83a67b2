// The emulator gives pixels, not text: a text-mode frame is decoded cell by
// cell against glyphs learned once from a frame of known characters.

export const COLUMNS = 80;
export const ROWS = 25;

// The PC's sixteen colours as the emulator's VGA palette draws them.
const PALETTE = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];

// The text cursor covers the bottom scan lines of its cell.
const CURSOR_FROM = 13;

export function glyphText() {
  // 20h to FFh, 64 to a line: none is a control character DOS acts on.
  const bytes = [];
  for (let code = 0x20; code <= 0xff; code++) {
    bytes.push(code);
    if ((code - 0x20) % 64 === 63 || code === 0xff) bytes.push(13, 10);
  }
  return Uint8Array.from(bytes);
}

function cellSize(frame) {
  return { w: frame.width / COLUMNS, h: frame.height / ROWS };
}

function pixel(frame, x, y) {
  const i = (y * frame.width + x) * 4;
  return (frame.data[i] << 16) | (frame.data[i + 1] << 8) | frame.data[i + 2];
}

// The cell's pixels that are `colour`, as a string of 0 and 1 by scan line.
function mask(frame, row, column, colour, lines) {
  const { w, h } = cellSize(frame);
  let bits = "";
  for (let y = 0; y < Math.min(h, lines); y++) {
    for (let x = 0; x < w; x++) {
      bits += pixel(frame, column * w + x, row * h + y) === colour ? "1" : "0";
    }
  }
  return bits;
}

function colours(frame, row, column) {
  const { w, h } = cellSize(frame);
  const seen = new Map();
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const c = pixel(frame, column * w + x, row * h + y);
      seen.set(c, (seen.get(c) || 0) + 1);
    }
  }
  return [...seen.keys()];
}

function colourNumber(rgb) {
  const n = PALETTE.indexOf(rgb);
  return n < 0 ? null : n;
}

// `frame` shows glyphText() from (firstRow, 1) on, in a light colour on
// black (rows counted from 1). Where two characters look alike the lower
// code is kept, so a blank is 20h.
export function learnGlyphs(frame, firstRow) {
  const whole = new Map();
  const top = new Map();
  let code = 0x20;
  for (let line = 0; code <= 0xff; line++) {
    for (let column = 0; column < 64 && code <= 0xff; column++, code++) {
      const row = firstRow - 1 + line;
      const ink = colours(frame, row, column).find((c) => c !== 0);
      const full = ink === undefined ? "0".repeat(128) : mask(frame, row, column, ink, 16);
      const upper = full.slice(0, CURSOR_FROM * cellSize(frame).w);
      if (!whole.has(full)) whole.set(full, code);
      if (!top.has(upper)) top.set(upper, code);
    }
  }
  return { whole, top };
}

export function glyphsToJSON(glyphs) {
  return JSON.stringify({ whole: [...glyphs.whole], top: [...glyphs.top] });
}

export function glyphsFromJSON(text) {
  const data = JSON.parse(text);
  return { whole: new Map(data.whole), top: new Map(data.top) };
}

function decodeCell(frame, glyphs, row, column) {
  const found = colours(frame, row, column);
  if (found.length === 1) {
    const only = colourNumber(found[0]);
    return { code: 0x20, fg: null, bg: only, cursor: false };
  }
  for (const [ink, paper] of [[found[0], found[1]], [found[1], found[0]]]) {
    if (found.length > 2) break;
    const code = glyphs.whole.get(mask(frame, row, column, ink, 16));
    if (code !== undefined) return { code, fg: colourNumber(ink), bg: colourNumber(paper), cursor: false };
  }
  // A cursor over the cell: it is drawn in the foreground, and the scan
  // lines above it still tell the glyph.
  if (found.length === 2) {
    const { w, h } = cellSize(frame);
    const ink = pixel(frame, column * w, row * h + h - 2);
    const paper = found.find((c) => c !== ink);
    const code = glyphs.top.get(mask(frame, row, column, ink, CURSOR_FROM));
    if (code !== undefined) return { code, fg: colourNumber(ink), bg: colourNumber(paper), cursor: true };
  }
  return { code: null, fg: null, bg: null, cursor: false };
}

// A whole screen: cells[row][column] (from 0), text rows with "?" for a
// cell that matched no glyph.
export function decodeScreen(frame, glyphs) {
  const cells = [];
  const lines = [];
  let cursor = null;
  for (let row = 0; row < ROWS; row++) {
    const cellRow = [];
    let line = "";
    for (let column = 0; column < COLUMNS; column++) {
      const cell = decodeCell(frame, glyphs, row, column);
      if (cell.cursor) cursor = { row: row + 1, column: column + 1 };
      cellRow.push(cell);
      line += cell.code === null ? "?" : cp437(cell.code);
    }
    cells.push(cellRow);
    lines.push(line);
  }
  return new Screen(cells, lines, cursor);
}

function cp437(code) {
  return code >= 0x20 && code < 0x7f ? String.fromCharCode(code) : "\u00b7";
}

export class Screen {
  constructor(cells, lines, cursor) {
    this.cells = cells;
    this.lines = lines;
    this.cursor = cursor;
  }

  // Row n (from 1), trailing blanks removed.
  row(n) {
    return this.lines[n - 1].replace(/ +$/, "");
  }

  // The first place `text` stands, with the colour of its first cell.
  find(text) {
    for (let row = 0; row < ROWS; row++) {
      const column = this.lines[row].indexOf(text);
      if (column >= 0) {
        const cell = this.cells[row][column];
        return { row: row + 1, column: column + 1, fg: cell.fg, bg: cell.bg };
      }
    }
    return null;
  }

  toString() {
    return this.lines.map((line, i) => String(i + 1).padStart(2) + "|" + line.replace(/ +$/, "")).join("\n");
  }
}
