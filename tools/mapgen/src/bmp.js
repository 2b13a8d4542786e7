// SPDX-License-Identifier: GPL-3.0-or-later
// Writes device-independent bitmaps: 4 bits per pixel with the 16-colour palette, rows stored
// bottom-up and padded to 4 bytes, as the classic bitmap file format has it.
import { PALETTE } from "./palette.js";

export function infoHeader(width, height, bitCount, imageSize) {
  const b = Buffer.alloc(40);
  b.writeUInt32LE(40, 0);
  b.writeInt32LE(width, 4);
  b.writeInt32LE(height, 8);
  b.writeUInt16LE(1, 12); // planes
  b.writeUInt16LE(bitCount, 14);
  b.writeUInt32LE(0, 16); // no compression
  b.writeUInt32LE(imageSize, 20);
  b.writeUInt32LE(bitCount === 4 ? 16 : 2, 32); // colours used
  return b;
}

export function paletteBytes(colours) {
  const b = Buffer.alloc(colours.length * 4);
  colours.forEach(([r, g, bl], i) => {
    b[i * 4] = bl;
    b[i * 4 + 1] = g;
    b[i * 4 + 2] = r;
  });
  return b;
}

// Packs palette indexes at 4 bits per pixel, bottom row first.
export function pack4(pixels, width, height) {
  const stride = Math.ceil(width / 8) * 4;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const row = (height - 1 - y) * stride;
    for (let x = 0; x < width; x++) {
      const v = pixels[y * width + x] & 15;
      out[row + (x >> 1)] |= x & 1 ? v : v << 4;
    }
  }
  return out;
}

// Packs a 1-bit mask (truthy = 1), bottom row first.
export function pack1(bits, width, height) {
  const stride = Math.ceil(width / 32) * 4;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const row = (height - 1 - y) * stride;
    for (let x = 0; x < width; x++) {
      if (bits[y * width + x]) out[row + (x >> 3)] |= 0x80 >> (x & 7);
    }
  }
  return out;
}

export function writeBmp4(pixels, width, height) {
  if (pixels.length !== width * height) throw new Error("bitmap: pixel count does not match size");
  const bits = pack4(pixels, width, height);
  const palette = paletteBytes(PALETTE);
  const offset = 14 + 40 + palette.length;
  const file = Buffer.alloc(14);
  file.write("BM", 0, "ascii");
  file.writeUInt32LE(offset + bits.length, 2);
  file.writeUInt32LE(offset, 10);
  return Buffer.concat([file, infoHeader(width, height, 4, bits.length), palette, bits]);
}
