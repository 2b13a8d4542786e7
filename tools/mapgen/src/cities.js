// SPDX-License-Identifier: GPL-3.0-or-later
// Marker positions. A city's marker is the 6 x 6 square centred on its projected pixel, so its
// top-left is that pixel minus (3, 3). The state fill of the map window starts at the pixel
// diagonally above and left of the marker; that pixel must be a green pixel of the city's own state,
// in the part of the state nearest the marker's centre, and the marker's hit area must share no pixel
// with another's. Where the projected position misses that (small states, coasts, islands, crowded
// regions), the marker moves by the smallest step that meets it, or the city is left out.
import { MAP_WIDTH as W, MAP_HEIGHT as H, projectionForState } from "./projections.js";
import { NONE } from "./map.js";
import { DC_STATENO } from "./gazetteer.js";

export const MARKER = 6;
// The map window's hit test takes a 7 x 7 square from the marker's top-left; two cities' squares
// overlap when their markers are less than HIT apart in both x and y.
export const HIT = 7;
// The farthest a marker moves from its projected position, in x and in y.
export const MAX_MOVE = 10;

// Pieces of the map: 4-connected runs of green pixels of one state, numbered in scan order.
export function greenParts(labels, black) {
  const part = new Int32Array(W * H).fill(-1);
  let count = 0;
  for (let start = 0; start < W * H; start++) {
    if (labels[start] === NONE || black[start] || part[start] >= 0) continue;
    const s = labels[start];
    const stack = [start];
    part[start] = count;
    while (stack.length) {
      const i = stack.pop();
      const x = i % W;
      const y = (i / W) | 0;
      for (const [nx, ny] of [[x + 1, y], [x - 1, y], [x, y + 1], [x, y - 1]]) {
        if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
        const j = ny * W + nx;
        if (part[j] < 0 && labels[j] === s && !black[j]) {
          part[j] = count;
          stack.push(j);
        }
      }
    }
    count++;
  }
  return part;
}

// The part of state `s` with a green pixel nearest to (x, y); ties go to the lower part number.
export function nearestPart(labels, part, s, x, y) {
  let best = -1;
  let bestDistance = Infinity;
  for (let i = 0; i < W * H; i++) {
    if (part[i] < 0 || labels[i] !== s) continue;
    const dx = (i % W) - x;
    const dy = ((i / W) | 0) - y;
    const d = dx * dx + dy * dy;
    if (d < bestDistance || (d === bestDistance && part[i] < best)) {
      bestDistance = d;
      best = part[i];
    }
  }
  return best;
}

function insideMap(x, y) {
  return x >= 1 && y >= 1 && x + MARKER <= W && y + MARKER <= H;
}

// Steps in order of length, then top to bottom, then left to right.
const STEPS = (() => {
  const steps = [];
  for (let dy = -MAX_MOVE; dy <= MAX_MOVE; dy++) {
    for (let dx = -MAX_MOVE; dx <= MAX_MOVE; dx++) steps.push([dx, dy]);
  }
  return steps.sort((a, b) => a[0] ** 2 + a[1] ** 2 - (b[0] ** 2 + b[1] ** 2) || a[1] - b[1] || a[0] - b[0]);
})();

export function seedFits(map, part, s, x, y) {
  const seed = (y - 1) * W + (x - 1);
  return map.labels[seed] === s && part[seed] >= 0 && part[seed] === nearestPart(map.labels, part, s, x + 3, y + 3);
}

export function hitAreasOverlap(a, b) {
  return Math.abs(a.x - b.x) < HIT && Math.abs(a.y - b.y) < HIT;
}

export function population(city) {
  return Number(String(city.population ?? "").replace(/[^0-9]/g, "")) || 0;
}

// Who is placed first: the larger cities, then the order of the sources.
function placingOrder(cities) {
  return cities
    .map((c, i) => ({ c, i, people: population(c) }))
    .sort((a, b) => b.people - a.people || a.i - b.i);
}

// Gives every city its marker position {x, y} and the projected one {px, py}. Larger cities first,
// each takes the smallest step from its projected position (at most MAX_MOVE in x and in y) where its
// marker lies on the map, its fill seed fits its state and its hit area overlaps no hit area placed
// before. A city with no such place is left out (`dropped`, with `crowdedBy`: the cities whose hit
// areas cover its projected position); a capital that cannot be placed stops the generator. `placed`
// keeps the order of the sources.
export function placeMarkers(cities, map, states) {
  const capitals = new Set(states.map((s) => `${s.stateno}|${s.capital}`));
  const part = greenParts(map.labels, map.black);
  const done = [];
  const result = new Array(cities.length);
  const dropped = [];
  for (const { c: city, i } of placingOrder(cities)) {
    const [fx, fy] = projectionForState(city.stateno)([city.lon, city.lat]);
    const px = Math.floor(fx) - 3;
    const py = Math.floor(fy) - 3;
    let found = null;
    for (const [dx, dy] of STEPS) {
      const here = { x: px + dx, y: py + dy };
      if (!insideMap(here.x, here.y) || done.some((d) => hitAreasOverlap(d, here))) continue;
      if (city.stateno === DC_STATENO || seedFits(map, part, city.stateno, here.x, here.y)) {
        found = here;
        break;
      }
    }
    if (!found) {
      if (capitals.has(`${city.stateno}|${city.city}`)) {
        throw new Error(`${city.city}, ${city.state}: the capital has no marker position within ${MAX_MOVE} pixels`);
      }
      const by = done.filter((d) => hitAreasOverlap(d, { x: px, y: py }));
      dropped[i] = { ...city, px, py, crowdedBy: by.map((d) => `${d.city}, ${d.state}`) };
      continue;
    }
    const one = { ...city, x: found.x, y: found.y, px, py };
    done.push(one);
    result[i] = one;
  }
  return { placed: result.filter(Boolean), dropped: dropped.filter(Boolean) };
}
