// SPDX-License-Identifier: GPL-3.0-or-later
// A small bitmap font of our own (5 x 7 cells) for the letters the logo needs.
const GLYPHS = {
  O: [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
  r: [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
  b: ["#....", "#....", "#.##.", "##..#", "#...#", "##..#", "#.##."],
  i: ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
  s: [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
};

export const GLYPH_WIDTH = 5;
export const GLYPH_HEIGHT = 7;

// Draws `text` with its top-left at (x0, y0), each font pixel a scale x scale block, one blank
// column between letters. Returns the width drawn.
export function drawText(pixels, width, text, x0, y0, scale, colour) {
  let x = x0;
  for (const ch of text) {
    const glyph = GLYPHS[ch];
    if (!glyph) throw new Error(`font: no glyph for "${ch}"`);
    for (let gy = 0; gy < GLYPH_HEIGHT; gy++) {
      for (let gx = 0; gx < GLYPH_WIDTH; gx++) {
        if (glyph[gy][gx] !== "#") continue;
        for (let k = 0; k < scale * scale; k++) {
          pixels[(y0 + gy * scale + ((k / scale) | 0)) * width + x + gx * scale + (k % scale)] = colour;
        }
      }
    }
    x += (GLYPH_WIDTH + 1) * scale;
  }
  return x - x0 - scale;
}

export function textWidth(text, scale) {
  return text.length * (GLYPH_WIDTH + 1) * scale - scale;
}
