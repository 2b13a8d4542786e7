// SPDX-License-Identifier: GPL-3.0-or-later
// The gazetteer facts carried over from the shared data folder: 51 states and the cities of the
// four regional files, read in a fixed order (files by name, rows as written).
import fs from "node:fs";
import path from "node:path";
import { readRecords } from "./csv.js";

export const DC_STATENO = 19;

export function readStates(dir) {
  const file = path.join(dir, "states.csv");
  const records = readRecords(fs.readFileSync(file, "latin1"), file);
  return {
    header: records[0].header,
    states: records.map((r) => ({ ...r.fields, stateno: Number(r.fields.stateno) })),
    text: fs.readFileSync(file, "latin1"),
  };
}

export function readCities(dir, states) {
  const byName = new Map(states.map((s) => [s.state, s.stateno]));
  const files = fs
    .readdirSync(dir)
    .filter((f) => /^cities-.*\.csv$/.test(f))
    .sort();
  let header = null;
  const cities = [];
  for (const f of files) {
    const file = path.join(dir, f);
    for (const r of readRecords(fs.readFileSync(file, "latin1"), file)) {
      if (header && r.header.join() !== header.join()) throw new Error(`${file}: header differs`);
      header = r.header;
      const stateno = byName.get(r.fields.state);
      if (stateno === undefined) throw new Error(`${file}: unknown state "${r.fields.state}"`);
      cities.push({
        ...r.fields,
        stateno,
        lat: Number(r.fields.lat),
        lon: Number(r.fields.lon),
        fields: r.fields,
      });
    }
  }
  return { header, cities };
}
