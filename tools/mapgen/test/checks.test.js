// The generator's own checks catch the faults they are there for.
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { readStates, readCities } from "../src/gazetteer.js";
import { buildMap } from "../src/map.js";
import { placeMarkers } from "../src/cities.js";
import { checkOutput } from "../src/check.js";
import { parseCsv, formatCsv } from "../src/csv.js";
import { C } from "../src/palette.js";

const SOURCES = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../gazetteer");
const { states } = readStates(SOURCES);
const { cities } = readCities(SOURCES, states);
const map = buildMap(states);
const placed = placeMarkers(cities, map);

test("the real output passes", () => {
  assert.doesNotThrow(() => checkOutput({ states, placed, map }));
});

test("each kind of fault is caught", () => {
  const cases = [
    ["a city too long for its field", { placed: placed.map((c, i) => (i ? c : { ...c, city: "X".repeat(20) })) }, /longer than 19/],
    ["a marker whose seed is in the sea", { placed: placed.map((c) => (c.city === "Honolulu" ? { ...c, x: 5, y: 240 } : c)) }, /Honolulu.*seed/],
    ["a marker off the map", { placed: placed.map((c) => (c.city === "Miami" ? { ...c, x: 636 } : c)) }, /Miami.*off the map/],
    ["two cities on one position", { placed: [...placed, { ...placed[0], city: "Twin" }] }, /repeats/],
    ["a capital missing", { placed: placed.filter((c) => c.city !== "Boise") }, /Boise/],
    ["a state missing", { states: states.slice(1) }, /50, not 51/],
    ["a stray colour", { map: { ...map, pixels: map.pixels.map((v, i) => (i === 5 ? C.red : v)) } }, /colour/],
    ["a non-ASCII text", { states: states.map((s, i) => (i ? s : { ...s, motto: "caf\u00e9" })) }, /ASCII/],
  ];
  for (const [what, change, message] of cases) {
    assert.throws(() => checkOutput({ states, placed, map, ...change }), message, what);
  }
});

test("CSV fields with commas and quotes survive a round trip", () => {
  const rows = [["a", "b,c", 'say "hi"', ""]];
  assert.deepEqual(parseCsv(formatCsv(rows[0], [])), rows);
  assert.deepEqual(parseCsv('x,"1,234"\r\ny,2\n'), [["x", "1,234"], ["y", "2"]]);
  assert.throws(() => parseCsv('x,"open'), /unterminated/);
});
