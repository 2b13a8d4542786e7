// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of the generated output, run before anything is written: a failed check stops the
// generator with the list of faults.
import { MAP_WIDTH as W, MAP_HEIGHT as H } from "./projections.js";
import { NONE } from "./map.js";
import { greenParts, seedFits, hitAreasOverlap, MARKER, MAX_MOVE } from "./cities.js";
import { DC_STATENO } from "./gazetteer.js";
import { C } from "./palette.js";

const MAP_COLOURS = new Set([C.black, C.green, C.cyan, C.blue, C.yellow]);
const MAX_CITIES = 300;

// Field widths of the records the gazetteer fills.
export const CITY_WIDTHS = { city: 19, county: 19, location: 85, industry1: 19, industry2: 19, industry3: 19, industry4: 19, college1: 25, college2: 25 };
export const STATE_WIDTHS = { state: 20, nickname: 20, capital: 19, tree: 19, bird: 19, flower: 19, motto: 44, industry1: 19, industry2: 19, industry3: 19, industry4: 19 };

// The extra fill seeds of the map window: a state's second part that no city fill reaches.
export const EXTRA_SEEDS = [
  { stateno: 13, x: 61, y: 277, what: "the Big Island of Hawaii" },
  { stateno: 29, x: 384, y: 87, what: "the Upper Peninsula of Michigan" },
];

function checkText(record, widths, label, faults) {
  for (const [key, width] of Object.entries(widths)) {
    const value = record[key] ?? "";
    if (!/^[\x20-\x7e]*$/.test(value)) faults.push(`${label}: ${key} is not printable ASCII`);
    if (value.length > width) faults.push(`${label}: ${key} "${value}" is longer than ${width}`);
  }
}

function checkMap(map, faults) {
  for (let i = 0; i < W * H; i++) {
    if (!MAP_COLOURS.has(map.pixels[i])) {
      faults.push(`map: pixel (${i % W}, ${(i / W) | 0}) has colour ${map.pixels[i]}`);
      return;
    }
    const green = map.pixels[i] === C.green;
    if (green !== (map.labels[i] !== NONE && !map.black[i])) faults.push(`map: pixel ${i} green out of its state`);
  }
}

function checkExtraSeeds(map, part, placed, faults) {
  for (const seed of EXTRA_SEEDS) {
    const i = seed.y * W + seed.x;
    if (map.labels[i] !== seed.stateno || part[i] < 0) {
      faults.push(`map: (${seed.x}, ${seed.y}) is not on green of ${seed.what}`);
      continue;
    }
    // The part must be the state's largest, and for Michigan one that no city fill reaches.
    const sizes = new Map();
    for (let k = 0; k < W * H; k++) if (map.labels[k] === seed.stateno && part[k] >= 0) sizes.set(part[k], (sizes.get(part[k]) ?? 0) + 1);
    const largest = [...sizes.entries()].sort((a, b) => b[1] - a[1])[0][0];
    if (seed.stateno === 13 && part[i] !== largest) faults.push(`map: (${seed.x}, ${seed.y}) is not on the largest island`);
    if (seed.stateno === 29 && placed.some((c) => c.stateno === 29 && part[(c.y - 1) * W + c.x - 1] === part[i])) {
      faults.push(`map: a city of Michigan fills the part of (${seed.x}, ${seed.y})`);
    }
  }
}

export function checkOutput({ states, placed, map }) {
  const faults = [];
  if (states.length !== 51) faults.push(`states: ${states.length}, not 51`);
  if (new Set(states.map((s) => s.stateno)).size !== states.length) faults.push("states: state numbers repeat");
  if (placed.length > MAX_CITIES) faults.push(`cities: ${placed.length}, more than ${MAX_CITIES}`);
  for (const s of states) checkText(s, STATE_WIDTHS, `state ${s.state}`, faults);
  checkMap(map, faults);
  const part = greenParts(map.labels, map.black);
  const keys = new Set();
  for (const c of placed) {
    const label = `city ${c.city}, ${c.state}`;
    checkText(c, CITY_WIDTHS, label, faults);
    const key = `${c.x}*${c.y}`;
    if (keys.has(key)) faults.push(`${label}: position ${key} repeats`);
    keys.add(key);
    if (c.x < 1 || c.y < 1 || c.x + MARKER > W || c.y + MARKER > H) faults.push(`${label}: marker off the map`);
    else if (c.stateno !== DC_STATENO && !seedFits(map, part, c.stateno, c.x, c.y)) faults.push(`${label}: fill seed not in its state`);
    if (Math.abs(c.x - c.px) > MAX_MOVE || Math.abs(c.y - c.py) > MAX_MOVE) {
      faults.push(`${label}: marker moved by ${c.x - c.px}, ${c.y - c.py}, more than ${MAX_MOVE}`);
    }
  }
  // A click anywhere on a marker must open that city: no two 7 x 7 hit areas may share a pixel.
  for (let i = 0; i < placed.length; i++) {
    for (let j = i + 1; j < placed.length; j++) {
      const [a, b] = [placed[i], placed[j]];
      if (hitAreasOverlap(a, b)) faults.push(`city ${a.city}, ${a.state} and city ${b.city}, ${b.state}: hit areas overlap`);
    }
  }
  for (const s of states) {
    const n = placed.filter((c) => c.stateno === s.stateno && c.city === s.capital).length;
    if (n !== 1) faults.push(`state ${s.state}: capital ${s.capital} is on file ${n} times`);
  }
  checkExtraSeeds(map, part, placed, faults);
  if (faults.length) throw new Error(`the generated output fails its checks:\n  ${faults.join("\n  ")}`);
}
