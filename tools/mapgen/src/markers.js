// SPDX-License-Identifier: GPL-3.0-or-later
// The city marker pictures: a 6 x 6 raised button (white upper and left rim, black lower and right
// rim, the body in the marker colour, the corners in land green so the button looks round on land),
// the highlighted marker (a white square in a black frame) and the 8 x 8 dark-green fill pattern.
import { C } from "./palette.js";

// Marker colour index 0..5 -> bitmap name and body colour.
export const MARKERS = [
  { name: "cityred", body: C.darkRed },
  { name: "cityblue", body: C.blue },
  { name: "citypurp", body: C.magenta },
  { name: "citylblu", body: C.cyan },
  { name: "cityyell", body: C.yellow },
  { name: "citygray", body: C.gray },
];

const SIZE = 6;

function button(top, left, bottom, right, body) {
  const p = new Uint8Array(SIZE * SIZE);
  for (let y = 0; y < SIZE; y++) {
    for (let x = 0; x < SIZE; x++) {
      const edgeX = x === 0 || x === SIZE - 1;
      const edgeY = y === 0 || y === SIZE - 1;
      let v = body;
      if (edgeX && edgeY) v = C.green;
      else if (y === 0) v = top;
      else if (x === 0) v = left;
      else if (y === SIZE - 1) v = bottom;
      else if (x === SIZE - 1) v = right;
      p[y * SIZE + x] = v;
    }
  }
  return p;
}

export function markerPicture(body) {
  return button(C.white, C.white, C.black, C.black, body);
}

export function highlightPicture() {
  return button(C.black, C.black, C.black, C.black, C.white);
}

export function brushPicture() {
  return new Uint8Array(8 * 8).fill(C.darkGreen);
}
