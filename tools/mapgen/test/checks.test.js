// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's own checks catch the faults they are there for.
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { readStates, readCities } from "../src/gazetteer.js";
import { buildMap } from "../src/map.js";
import { placeMarkers, hitAreasOverlap } from "../src/cities.js";
import { lower48 } from "../src/projections.js";
import { outlineMask, NONE } from "../src/map.js";
import { checkOutput } from "../src/check.js";
import { parseCsv, formatCsv } from "../src/csv.js";
import { C } from "../src/palette.js";

const SOURCES = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../gazetteer");
const { states } = readStates(SOURCES);
const { cities } = readCities(SOURCES, states);
const map = buildMap(states);
const { placed } = placeMarkers(cities, map, states);

test("the real output passes", () => {
  assert.doesNotThrow(() => checkOutput({ states, placed, map }));
});

const bismarck = placed.find((c) => c.city === "Bismarck");

test("each kind of fault is caught", () => {
  const cases = [
    ["a city too long for its field", { placed: placed.map((c, i) => (i ? c : { ...c, city: "X".repeat(20) })) }, /longer than 19/],
    ["a marker whose seed is in the sea", { placed: placed.map((c) => (c.city === "Honolulu" ? { ...c, x: 30, y: 270, px: 30, py: 270 } : c)) }, /Honolulu.*seed/],
    ["a marker off the map", { placed: placed.map((c) => (c.city === "Miami" ? { ...c, x: 636, px: 636 } : c)) }, /Miami.*off the map/],
    ["two cities on one position", { placed: [...placed, { ...placed[0], city: "Twin" }] }, /repeats/],
    ["a capital missing", { placed: placed.filter((c) => c.city !== "Boise") }, /Boise/],
    ["a state missing", { states: states.slice(1) }, /50, not 51/],
    ["a stray colour", { map: { ...map, pixels: map.pixels.map((v, i) => (i === 5 ? C.red : v)) } }, /colour/],
    ["a non-ASCII text", { states: states.map((s, i) => (i ? s : { ...s, motto: "caf\u00e9" })) }, /ASCII/],
    [
      "two hit areas sharing a pixel",
      { placed: placed.map((c) => (c.city === "Fargo" ? { ...c, x: bismarck.x + 6, y: bismarck.y - 6, px: bismarck.x + 6, py: bismarck.y - 6 } : c)) },
      /Bismarck.*Fargo.*hit areas overlap|Fargo.*Bismarck.*hit areas overlap/,
    ],
    ["a marker moved too far", { placed: placed.map((c) => (c.city === "Fargo" ? { ...c, px: c.x + 11 } : c)) }, /Fargo.*more than 10/],
  ];
  for (const [what, change, message] of cases) {
    assert.throws(() => checkOutput({ states, placed, map, ...change }), message, what);
  }
});

// A small map of its own: one state, number 5, on the rectangle [100, 200) x [100, 160).
function oneStateMap() {
  const W = 640;
  const labels = new Uint8Array(W * 400).fill(NONE);
  for (let y = 100; y < 160; y++) for (let x = 100; x < 200; x++) labels[y * W + x] = 5;
  return { labels, black: outlineMask(labels) };
}

// A city whose marker the projection puts at top-left (x, y).
function cityAt(name, x, y, population, stateno = 5) {
  const [lon, lat] = lower48().invert([x + 3.5, y + 3.5]);
  return { city: name, state: "Fiveland", stateno, lon, lat, population: population.toLocaleString("en-US") };
}

const FIVE = [{ stateno: 5, state: "Fiveland", capital: "Capitol" }];

test("larger cities keep their place; a smaller one moves by the smallest step or is left out", () => {
  const map = oneStateMap();
  const { placed, dropped } = placeMarkers(
    [cityAt("Small", 150, 130, 100), cityAt("Large", 150, 130, 300), cityAt("Middle", 150, 130, 200)],
    map,
    FIVE,
  );
  const at = Object.fromEntries(placed.map((c) => [c.city, [c.x - c.px, c.y - c.py]]));
  assert.deepEqual(placed.map((c) => c.city), ["Small", "Large", "Middle"], "the order of the sources");
  assert.deepEqual(at, { Large: [0, 0], Middle: [0, -7], Small: [-7, 0] }, "shortest, then up, then left");
  assert.deepEqual(dropped, []);

  // At the state's top-left corner the seed must stay on green: the marker moves inwards.
  const corner = placeMarkers([cityAt("Corner", 99, 99, 5)], map, FIVE).placed[0];
  assert.deepEqual([corner.x, corner.y], [102, 102]);

  // Neighbours 7 apart on its place and all around it, farther than it may move: it has no place left.
  const crowd = [];
  for (let dy = -21; dy <= 21; dy += 7) for (let dx = -21; dx <= 21; dx += 7) crowd.push(cityAt(`N${dx},${dy}`, 150 + dx, 130 + dy, 1000));
  const crowded = placeMarkers([...crowd, cityAt("Late", 150, 130, 10)], map, FIVE);
  assert.deepEqual(crowded.dropped.map((c) => c.city), ["Late"]);
  assert.equal(crowded.placed.length, crowd.length);
  for (const a of crowded.placed) for (const b of crowded.placed) assert.ok(a === b || !hitAreasOverlap(a, b));
  // A capital is never left out: the generator stops instead.
  assert.throws(() => placeMarkers([...crowd, cityAt("Capitol", 150, 130, 10)], map, FIVE), /Capitol.*capital/);
});

test("CSV fields with commas and quotes survive a round trip", () => {
  const rows = [["a", "b,c", 'say "hi"', ""]];
  assert.deepEqual(parseCsv(formatCsv(rows[0], [])), rows);
  assert.deepEqual(parseCsv('x,"1,234"\r\ny,2\n'), [["x", "1,234"], ["y", "2"]]);
  assert.throws(() => parseCsv('x,"open'), /unterminated/);
});
