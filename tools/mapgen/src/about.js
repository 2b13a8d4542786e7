// SPDX-License-Identifier: GPL-3.0-or-later
// The About logo: 234 x 168, a miniature of the map above the name "Orbis".
import { MAP_WIDTH as W, MAP_HEIGHT as H } from "./projections.js";
import { NONE, outlineMask } from "./map.js";
import { drawText, textWidth, GLYPH_HEIGHT } from "./font.js";
import { C } from "./palette.js";

export const ABOUT_WIDTH = 234;
export const ABOUT_HEIGHT = 168;

// The map at a smaller size: states and background sampled at the centres of the smaller pixels,
// outlines drawn again at the small size with the map's own rule.
export function miniature(map, width, height) {
  const labels = new Uint8Array(width * height);
  const colours = new Uint8Array(width * height);
  for (let v = 0; v < height; v++) {
    for (let u = 0; u < width; u++) {
      const x = Math.floor(((u + 0.5) * W) / width);
      const y = Math.floor(((v + 0.5) * H) / height);
      labels[v * width + u] = map.labels[y * W + x];
      colours[v * width + u] = map.pixels[y * W + x];
    }
  }
  const black = outlineMask(labels, width, height);
  for (let i = 0; i < width * height; i++) {
    if (labels[i] !== NONE) colours[i] = black[i] ? C.black : C.green;
  }
  return colours;
}

function blit(dst, dstWidth, src, srcWidth, srcHeight, x0, y0) {
  for (let y = 0; y < srcHeight; y++) {
    for (let x = 0; x < srcWidth; x++) dst[(y0 + y) * dstWidth + x0 + x] = src[y * srcWidth + x];
  }
}

function frame(pixels, width, x0, y0, x1, y1, colour) {
  for (let x = x0; x < x1; x++) {
    pixels[y0 * width + x] = colour;
    pixels[(y1 - 1) * width + x] = colour;
  }
  for (let y = y0; y < y1; y++) {
    pixels[y * width + x0] = colour;
    pixels[y * width + x1 - 1] = colour;
  }
}

export function aboutPicture(map) {
  const pixels = new Uint8Array(ABOUT_WIDTH * ABOUT_HEIGHT).fill(C.white);
  const mw = 208;
  const mh = 130;
  const mx = (ABOUT_WIDTH - mw) >> 1;
  const my = 6;
  blit(pixels, ABOUT_WIDTH, miniature(map, mw, mh), mw, mh, mx, my);
  frame(pixels, ABOUT_WIDTH, mx - 1, my - 1, mx + mw + 1, my + mh + 1, C.black);
  const scale = 3;
  const name = "Orbis";
  const tx = (ABOUT_WIDTH - textWidth(name, scale)) >> 1;
  const ty = my + mh + 5;
  drawText(pixels, ABOUT_WIDTH, name, tx + 1, ty + 1, scale, C.gray); // shadow
  drawText(pixels, ABOUT_WIDTH, name, tx, ty, scale, C.navy);
  if (ty + GLYPH_HEIGHT * scale + 1 > ABOUT_HEIGHT) throw new Error("about: the name does not fit");
  frame(pixels, ABOUT_WIDTH, 0, 0, ABOUT_WIDTH, ABOUT_HEIGHT, C.black);
  return pixels;
}

// The 32 x 32 icon: the map in small, in a black frame.
export function iconPicture(map) {
  const size = 32;
  const pixels = new Uint8Array(size * size).fill(C.cyan);
  const mw = 30;
  const mh = 20;
  blit(pixels, size, miniature(map, mw, mh), mw, mh, 1, 6);
  frame(pixels, size, 0, 0, size, size, C.black);
  return pixels;
}
