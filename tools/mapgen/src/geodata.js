// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the boundary data of the npm packages: the states (Census cartographic boundaries, which stop
// at the ocean and Great Lakes shores) and the neighbouring countries (Natural Earth).
import fs from "node:fs";
import { createRequire } from "node:module";
import { feature } from "topojson-client";

const require = createRequire(import.meta.url);

function readTopology(modulePath) {
  return JSON.parse(fs.readFileSync(require.resolve(modulePath), "utf8"));
}

export function stateFeatures() {
  const topology = readTopology("us-atlas/states-10m.json");
  return feature(topology, topology.objects.states).features;
}

// Countries around the United States and its insets; the United States itself is drawn from the
// state shapes instead.
const NEIGHBOURS = new Set([
  "Canada", "Mexico", "Cuba", "Bahamas", "Russia", "Guatemala", "Belize", "Honduras", "Greenland",
  "St. Pierre and Miquelon",
]);

export function neighbourFeatures() {
  const topology = readTopology("world-atlas/countries-50m.json");
  return feature(topology, topology.objects.countries).features.filter((f) =>
    NEIGHBOURS.has(f.properties.name),
  );
}
