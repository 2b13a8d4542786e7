// SPDX-License-Identifier: GPL-3.0-or-later
// The rasteriser's pixel-centre rule and the outline rule on small grids.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scanRings } from "../src/raster.js";
import { outlineMask, NONE } from "../src/map.js";

function draw(rings, width, height) {
  const out = Array.from({ length: height }, () => Array(width).fill("."));
  scanRings(rings, width, height, null, (x, y) => {
    out[y][x] = "#";
  });
  return out.map((r) => r.join(""));
}

test("a pixel is inside when its centre is, holes included, clipped to the grid", () => {
  const square = [[1, 1], [5, 1], [5, 5], [1, 5]];
  const hole = [[2, 2], [4, 2], [4, 4], [2, 4]];
  assert.deepEqual(draw([square, hole], 7, 7), [
    ".......", ".####..", ".#..#..", ".#..#..", ".####..", ".......", ".......",
  ]);
  // Edges through pixel centres: a centre on the left or top edge is inside, on the right or bottom not.
  assert.deepEqual(draw([[[0.5, 0.5], [2.5, 0.5], [2.5, 2.5], [0.5, 2.5]]], 4, 4), ["##..", "##..", "....", "...."]);
  // Shapes reaching off the grid are cut at its edges.
  assert.deepEqual(draw([[[-3, -3], [2, -3], [2, 2], [-3, 2]]], 3, 3), ["##.", "##.", "..."]);
});

test("outlines: black at the coast and one line between states, on the higher number's side", () => {
  const rows = ["AAABBB", "AAABBB", "AAABBB"];
  const labels = Uint8Array.from(rows.join("").split("").map((c) => (c === "A" ? 1 : 2)));
  const black = outlineMask(labels, 6, 3);
  const picture = [];
  for (let y = 0; y < 3; y++) picture.push(Array.from({ length: 6 }, (_, x) => (black[y * 6 + x] ? "#" : rows[y][x])).join(""));
  // The middle row: A keeps green up to B's black line; B is black where it meets A.
  assert.deepEqual(picture, ["######", "#AA#B#", "######"]);
  const water = Uint8Array.from([NONE, 1, NONE]);
  assert.deepEqual([...outlineMask(water, 3, 1)], [0, 1, 0]);
});
