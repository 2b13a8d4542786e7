// SPDX-License-Identifier: GPL-3.0-or-later
// Generates the pictures of the map window, the region raster of the tests and the gazetteer with
// marker positions, checks them, and writes them under the project root (or under --out DIR).
//   node src/main.js [--out DIR]
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { MAP_WIDTH as W, MAP_HEIGHT as H } from "./projections.js";
import { buildMap } from "./map.js";
import { readStates, readCities } from "./gazetteer.js";
import { placeMarkers, MAX_MOVE } from "./cities.js";
import { checkOutput } from "./check.js";
import { writeBmp4 } from "./bmp.js";
import { MARKERS, markerPicture, highlightPicture, brushPicture } from "./markers.js";
import { aboutPicture, iconPicture, ABOUT_WIDTH, ABOUT_HEIGHT } from "./about.js";
import { writeCursor, writeIcon, crosshair } from "./icons.js";
import { formatCsv } from "./csv.js";
import { writePng } from "./png.js";
import { desktopIcon, desktopIconSvg, DESKTOP_ICON_SIZES } from "./desktopicon.js";

const HERE = path.dirname(fileURLToPath(import.meta.url));
const TOOL = path.resolve(HERE, "..");
const ROOT = path.resolve(TOOL, "../..");
export const HOT_SPOT = [14, 14];

// The region raster: a binary grey map (PGM), one byte per pixel, the state number or 255.
function writeRegions(labels) {
  return Buffer.concat([Buffer.from(`P5\n${W} ${H}\n255\n`, "ascii"), Buffer.from(labels)]);
}

function citiesCsv(header, placed) {
  return formatCsv([...header, "x", "y"], placed.map((c) => [...header.map((h) => c.fields[h]), c.x, c.y]));
}

// Every output file: path under the root -> bytes.
export function generate(sourceDir = path.join(TOOL, "gazetteer")) {
  const { states, text: statesText } = readStates(sourceDir);
  const { header, cities } = readCities(sourceDir, states);
  const map = buildMap(states);
  const { placed, dropped } = placeMarkers(cities, map, states);
  checkOutput({ states, placed, map });
  const files = new Map();
  files.set("resources/usa.bmp", writeBmp4(map.pixels, W, H));
  for (const m of MARKERS) files.set(`resources/${m.name}.bmp`, writeBmp4(markerPicture(m.body), 6, 6));
  files.set("resources/cityhigh.bmp", writeBmp4(highlightPicture(), 6, 6));
  files.set("resources/dgrnbsh.bmp", writeBmp4(brushPicture(), 8, 8));
  files.set("resources/about.bmp", writeBmp4(aboutPicture(map), ABOUT_WIDTH, ABOUT_HEIGHT));
  files.set("resources/placecur.cur", writeCursor(crosshair(...HOT_SPOT), ...HOT_SPOT));
  const icon = iconPicture(map);
  files.set("resources/orbis.ico", writeIcon(icon));
  // The desktop's icon theme: the map in small drawn at each of its sizes, and as SVG.
  for (const size of DESKTOP_ICON_SIZES) files.set(`resources/orbis-${size}.png`, writePng(desktopIcon(states, size), size, size));
  files.set("resources/orbis.svg", desktopIconSvg(states));
  files.set("tests/data/usa-regions.pgm", writeRegions(map.labels));
  files.set("data/states.csv", Buffer.from(statesText, "latin1"));
  files.set("data/cities.csv", Buffer.from(citiesCsv(header, placed), "latin1"));
  return { files, placed, dropped };
}

const signed = (n) => `${n >= 0 ? "+" : ""}${n}`;

// The lines of the README's lists: every moved marker with its step, every city left out with the
// cities in its way.
export function movedReport(placed) {
  return placed
    .filter((c) => c.x !== c.px || c.y !== c.py)
    .map((c) => `${c.city}, ${c.state}: ${signed(c.x - c.px)}, ${signed(c.y - c.py)}`);
}

export function droppedReport(dropped) {
  return dropped.map((c) => {
    const why = c.crowdedBy.length
      ? `no free place within ${MAX_MOVE} pixels; its own lies in the hit area of ${c.crowdedBy.join("; ")}`
      : `no free place within ${MAX_MOVE} pixels with its fill seed in its state`;
    return `${c.city}, ${c.state} (population ${c.population}): ${why}`;
  });
}

// Writes the two lists into the README between their markers.
function updateReadme(moved, dropped) {
  const file = path.join(TOOL, "README.md");
  let text = fs.readFileSync(file, "utf8");
  for (const [name, lines] of [["moved-markers", moved], ["left-out", dropped]]) {
    const [before, rest] = text.split(`<!-- ${name} -->\n`);
    const after = rest.split(`<!-- /${name} -->`)[1];
    text = `${before}<!-- ${name} -->\n${lines.map((l) => `- ${l}\n`).join("")}<!-- /${name} -->${after}`;
  }
  fs.writeFileSync(file, text);
}

function main(argv) {
  const outIndex = argv.indexOf("--out");
  const out = outIndex >= 0 ? path.resolve(argv[outIndex + 1]) : ROOT;
  const { files, placed, dropped } = generate();
  for (const [name, bytes] of files) {
    const file = path.join(out, name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, bytes);
  }
  const moved = movedReport(placed);
  if (outIndex < 0) updateReadme(moved, droppedReport(dropped));
  console.log(
    `wrote ${files.size} files under ${out}; ${placed.length} cities, ${moved.length} markers moved, ${dropped.length} cities left out`,
  );
  if (argv.includes("--moved")) console.log([...moved, "", ...droppedReport(dropped)].join("\n"));
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv.slice(2));
}
