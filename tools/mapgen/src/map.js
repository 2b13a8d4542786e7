// SPDX-License-Identifier: GPL-3.0-or-later
// The map picture and its region raster.
//
// Every pixel first gets the number of the state whose shape covers its centre (or NONE). A state
// pixel is drawn black when one of its four neighbours is not of a state, lies off the map, or
// belongs to a state with a lower number; every other state pixel is green. So each green pixel's
// four neighbours are all of its own state, and a 4-connected fill bounded by black that starts on
// green stays inside that state; between two states runs one black line, drawn on the side of the
// higher-numbered state. Pieces of a state too small to keep a single green pixel (small islands)
// are dropped to water before the outlines are drawn for good.
import { MAP_WIDTH as W, MAP_HEIGHT as H, INSETS, ALASKA, lower48 } from "./projections.js";
import { fillFeature } from "./raster.js";
import { stateFeatures, neighbourFeatures } from "./geodata.js";
import { lakeFeatures } from "./lakes.js";
import { bridgeFeatures } from "./bridges.js";
import { C } from "./palette.js";

export const NONE = 255;
const MARYLAND = 20;
const DC_NAME = "District of Columbia";

function insetInterior(box) {
  // The frame line runs along the inset's top and right edges.
  return [box[0], box[1] + 1, box[2] - 1, box[3]];
}

function outsideInsets(x, y) {
  return !INSETS.some(({ box }) => x >= box[0] && x < box[2] && y >= box[1] && y < box[3]);
}

// Draws `draw(projection, clip, keep)` once for the lower 48 (keeping pixels outside the insets)
// and once for each inset.
function eachView(draw) {
  draw(lower48(), null, outsideInsets, null);
  for (const inset of INSETS) draw(inset.make(), insetInterior(inset.box), () => true, inset);
}

function paint(raster, feature, projection, value, clip, keep) {
  const tmp = new Uint8Array(W * H);
  fillFeature(tmp, W, H, feature, projection, 1, clip);
  for (let i = 0; i < W * H; i++) {
    if (tmp[i] && keep(i % W, (i / W) | 0)) raster[i] = value;
  }
}

function backgroundRaster() {
  const bg = new Uint8Array(W * H).fill(C.cyan);
  const neighbours = neighbourFeatures();
  const lakes = lakeFeatures();
  eachView((projection, clip, keep, inset) => {
    for (const f of neighbours) paint(bg, f, projection, C.yellow, clip, keep);
    if (!inset) for (const f of lakes) paint(bg, f, projection, C.blue, clip, keep);
  });
  return bg;
}

function labelRaster(statenoByName) {
  const labels = new Uint8Array(W * H).fill(NONE);
  for (const f of stateFeatures()) {
    const name = f.properties.name;
    // The District is drawn as part of Maryland: it has no outline of its own.
    const stateno = name === DC_NAME ? MARYLAND : statenoByName.get(name);
    if (stateno === undefined) continue; // territories off the map
    eachView((projection, clip, keep, inset) => {
      const ownView = inset ? inset.state === stateno : !INSETS.some((i) => i.state === stateno);
      if (ownView) paint(labels, f, projection, stateno, clip, keep);
    });
  }
  for (const f of bridgeFeatures()) {
    const stateno = statenoByName.get(f.properties.state);
    const takes = new Set(f.properties.takes.map((name) => statenoByName.get(name)));
    const open = (x, y) => labels[y * W + x] === NONE || takes.has(labels[y * W + x]);
    paint(labels, f, lower48(), stateno, null, (x, y) => outsideInsets(x, y) && open(x, y));
  }
  return labels;
}

// The panhandle of Alaska: the mainland strip between the sea and Canada is a pixel or two wide at the
// inset's scale, so its outline would cut it off from the rest of the state. The panhandle (east of
// the 141st meridian) is widened by one pixel, in all eight directions, into the neighbouring land,
// which makes the strip one green region with the mainland while the coast and islands keep their
// shape.
const PANHANDLE_WEST = -141;

function widenPanhandle(labels, pixels) {
  const inset = INSETS.find((i) => i.state === ALASKA);
  const projection = inset.make();
  const [x0, y0, x1, y1] = insetInterior(inset.box);
  const grow = [];
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      const i = y * W + x;
      if (labels[i] !== NONE || pixels[i] !== C.yellow) continue;
      const [lon] = projection.invert([x + 0.5, y + 0.5]);
      if (lon <= PANHANDLE_WEST) continue;
      let near = false;
      for (let dy = -1; dy <= 1 && !near; dy++) {
        for (let dx = -1; dx <= 1 && !near; dx++) {
          const nx = x + dx;
          const ny = y + dy;
          near = nx >= x0 && ny >= y0 && nx < x1 && ny < y1 && labels[ny * W + nx] === ALASKA;
        }
      }
      if (near) grow.push(i);
    }
  }
  for (const i of grow) labels[i] = ALASKA;
}

export function outlineMask(labels, width = W, height = H) {
  const black = new Uint8Array(width * height);
  const at = (x, y) => (x < 0 || y < 0 || x >= width || y >= height ? NONE : labels[y * width + x]);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const s = labels[y * width + x];
      if (s === NONE) continue;
      for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
        const t = at(x + dx, y + dy);
        if (t === NONE || t < s) {
          black[y * width + x] = 1;
          break;
        }
      }
    }
  }
  return black;
}

// 8-connected pieces of each state; a piece with no green pixel is dropped. Repeats until stable,
// since dropping a piece can turn its neighbours' edge pixels black.
function dropBareIslands(labels) {
  for (;;) {
    const black = outlineMask(labels);
    const seen = new Uint8Array(W * H);
    let dropped = 0;
    for (let start = 0; start < W * H; start++) {
      if (labels[start] === NONE || seen[start]) continue;
      const s = labels[start];
      const piece = [start];
      seen[start] = 1;
      let green = false;
      for (let k = 0; k < piece.length; k++) {
        const i = piece[k];
        if (!black[i]) green = true;
        const x = i % W;
        const y = (i / W) | 0;
        for (let dy = -1; dy <= 1; dy++) {
          for (let dx = -1; dx <= 1; dx++) {
            const nx = x + dx;
            const ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
            const j = ny * W + nx;
            if (!seen[j] && labels[j] === s) {
              seen[j] = 1;
              piece.push(j);
            }
          }
        }
      }
      if (!green) {
        for (const i of piece) labels[i] = NONE;
        dropped++;
      }
    }
    if (dropped === 0) return black;
  }
}

function drawInsetFrames(pixels) {
  for (const { box } of INSETS) {
    const [x0, y0, x1, y1] = box;
    for (let x = x0; x < x1; x++) pixels[y0 * W + x] = C.black;
    for (let y = y0; y < y1; y++) pixels[y * W + x1 - 1] = C.black;
  }
}

// Single water pixels left inland where the country and state shapes of the two sources disagree
// along a land border become the neighbouring land.
function fillInlandSpecks(pixels, labels) {
  const specks = [];
  for (let y = 1; y < H - 1; y++) {
    for (let x = 1; x < W - 1; x++) {
      const i = y * W + x;
      if (pixels[i] !== C.cyan || labels[i] !== NONE) continue;
      const around = [pixels[i - 1], pixels[i + 1], pixels[i - W], pixels[i + W]];
      if (!around.includes(C.cyan) && around.includes(C.yellow)) specks.push(i);
    }
  }
  for (const i of specks) pixels[i] = C.yellow;
}

// Returns { pixels: palette index per pixel, labels: state number per pixel or NONE }.
export function buildMap(states) {
  const statenoByName = new Map(states.map((s) => [s.state, s.stateno]));
  const labels = labelRaster(statenoByName);
  const pixels = backgroundRaster();
  widenPanhandle(labels, pixels);
  const black = dropBareIslands(labels);
  drawInsetFrames(pixels);
  for (let i = 0; i < W * H; i++) {
    if (labels[i] !== NONE) pixels[i] = black[i] ? C.black : C.green;
  }
  fillInlandSpecks(pixels, labels);
  return { pixels, labels, black };
}
