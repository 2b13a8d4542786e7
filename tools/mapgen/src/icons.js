// SPDX-License-Identifier: GPL-3.0-or-later
// Cursor and icon files: one 32 x 32 image each, stored as a bitmap with its height doubled (the
// colour image followed by the 1-bit transparency mask), behind the small directory header of the
// cursor and icon file formats.
import { PALETTE } from "./palette.js";
import { infoHeader, paletteBytes, pack1, pack4 } from "./bmp.js";

const SIZE = 32;

function iconFile(type, entryFields, bitCount, colours, bits, mask) {
  const image = Buffer.concat([
    infoHeader(SIZE, SIZE * 2, bitCount, bits.length + mask.length),
    paletteBytes(colours),
    bits,
    mask,
  ]);
  const dir = Buffer.alloc(6 + 16);
  dir.writeUInt16LE(0, 0);
  dir.writeUInt16LE(type, 2);
  dir.writeUInt16LE(1, 4);
  dir[6] = SIZE;
  dir[7] = SIZE;
  dir[8] = entryFields.colourCount;
  dir.writeUInt16LE(entryFields.word1, 10);
  dir.writeUInt16LE(entryFields.word2, 12);
  dir.writeUInt32LE(image.length, 14);
  dir.writeUInt32LE(22, 18);
  return Buffer.concat([dir, image]);
}

// A cursor from a picture of 0 (black), 1 (white) and null (transparent); hot spot (hx, hy).
export function writeCursor(picture, hx, hy) {
  const colour = picture.map((v) => (v === 1 ? 1 : 0));
  const transparent = picture.map((v) => (v === null ? 1 : 0));
  return iconFile(
    2,
    { colourCount: 2, word1: hx, word2: hy },
    1,
    [[0, 0, 0], [255, 255, 255]],
    pack1(colour, SIZE, SIZE),
    pack1(transparent, SIZE, SIZE),
  );
}

// A 16-colour icon from palette indexes, fully opaque.
export function writeIcon(pixels) {
  return iconFile(
    1,
    { colourCount: 16, word1: 1, word2: 4 },
    4,
    PALETTE,
    pack4(pixels, SIZE, SIZE),
    pack1(new Uint8Array(SIZE * SIZE), SIZE, SIZE),
  );
}

// The placement crosshair: black lines through the hot spot with a white edge, so it shows on
// every map colour.
export function crosshair(hx, hy, reach = 12) {
  const p = new Array(SIZE * SIZE).fill(null);
  const onLine = (x, y) => (x === hx && Math.abs(y - hy) <= reach) || (y === hy && Math.abs(x - hx) <= reach);
  for (let y = 0; y < SIZE; y++) {
    for (let x = 0; x < SIZE; x++) {
      if (onLine(x, y)) p[y * SIZE + x] = 0;
    }
  }
  for (let y = 0; y < SIZE; y++) {
    for (let x = 0; x < SIZE; x++) {
      if (p[y * SIZE + x] !== null) continue;
      for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
        const nx = x + dx;
        const ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < SIZE && ny < SIZE && onLine(nx, ny)) p[y * SIZE + x] = 1;
      }
    }
  }
  return p;
}
