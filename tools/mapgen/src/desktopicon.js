// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon for the desktop's icon theme: the map in small, in a black frame, on water.
// Each size is drawn from the map's own shapes (the states, the neighbouring countries and the
// lakes, through the map's projections and insets) rasterised at that size, never enlarged from a
// smaller picture; the scalable icon is the same shapes as SVG paths.
//
// The icon is laid out on a grid of 32 units: the frame is one unit wide, and the map fills the
// rectangle from (1, 6) to (31, 26).
import { MAP_WIDTH as W, MAP_HEIGHT as H, INSETS, lower48 } from "./projections.js";
import { projectRings, scanRings } from "./raster.js";
import { stateFeatures, neighbourFeatures } from "./geodata.js";
import { lakeFeatures } from "./lakes.js";
import { NONE } from "./map.js";
import { C, PALETTE } from "./palette.js";

export const DESKTOP_ICON_SIZES = [16, 32, 48, 64, 128, 256];
const MAP_BOX = [1, 6, 31, 26]; // in units of 1/32 of the icon
const MARYLAND = 20;
const DC_NAME = "District of Columbia";
// Below this size the borders between states would turn the whole map black: only the coast is
// drawn, and the insets' frames are left out.
const DETAIL_SIZE = 64;

function insetInterior(box) {
  return [box[0], box[1] + 1, box[2] - 1, box[3]];
}

function inBox(box, x, y) {
  return x >= box[0] && x < box[2] && y >= box[1] && y < box[3];
}

// The views of the map, each with the projection it draws with and the map area it owns (map pixels):
// the lower 48 everywhere outside the insets, and each inset inside its frame.
// Each projection is clipped to the area its view owns, so that no shape beyond it is kept.
function views() {
  const lower = {
    projection: lower48().clipExtent([[-1, -1], [W + 1, H + 1]]),
    owns: (x, y) => inBox([0, 0, W, H], x, y) && !INSETS.some(({ box }) => inBox(box, x, y)),
    inset: null,
  };
  return [
    lower,
    ...INSETS.map((inset) => {
      const interior = insetInterior(inset.box);
      const [x0, y0, x1, y1] = inset.box;
      const projection = inset.make().clipExtent([[x0 - 1, y0 - 1], [x1 + 1, y1 + 1]]);
      return { projection, owns: (x, y) => inBox(interior, x, y), inset };
    }),
  ];
}

// Which view draws each state, and the features of each layer: the same choice as the map's.
function layers(states) {
  const statenoByName = new Map(states.map((s) => [s.state, s.stateno]));
  const stateShapes = [];
  for (const f of stateFeatures()) {
    const name = f.properties.name;
    const stateno = name === DC_NAME ? MARYLAND : statenoByName.get(name);
    if (stateno !== undefined) stateShapes.push({ feature: f, stateno, dc: name === DC_NAME });
  }
  return { neighbours: neighbourFeatures(), lakes: lakeFeatures(), states: stateShapes };
}

function ownsState(view, stateno) {
  return view.inset ? view.inset.state === stateno : !INSETS.some((i) => i.state === stateno);
}

function layout(size) {
  const [u0, v0, u1, v1] = MAP_BOX.map((u) => Math.round((u * size) / 32));
  return { ox: u0, oy: v0, sx: (u1 - u0) / W, sy: (v1 - v0) / H, clip: [u0, v0, u1, v1] };
}

// The icon at `size` x `size` pixels, as palette indexes.
export function desktopIcon(states, size) {
  const { ox, oy, sx, sy, clip } = layout(size);
  const { neighbours, lakes, states: shapes } = layers(states);
  const pixels = new Uint8Array(size * size).fill(C.cyan);
  const labels = new Uint8Array(size * size).fill(NONE);
  const paint = (target, feature, view, value) => {
    const rings = projectRings(feature, view.projection).map((r) => r.map(([x, y]) => [ox + x * sx, oy + y * sy]));
    scanRings(rings, size, size, clip, (x, y) => {
      if (view.owns((x + 0.5 - ox) / sx, (y + 0.5 - oy) / sy)) target[y * size + x] = value;
    });
  };
  for (const view of views()) {
    for (const f of neighbours) paint(pixels, f, view, C.yellow);
    if (!view.inset) for (const f of lakes) paint(pixels, f, view, C.blue);
    for (const s of shapes) if (ownsState(view, s.stateno)) paint(labels, s.feature, view, s.stateno);
  }

  const detailed = size >= DETAIL_SIZE;
  const at = (x, y) => (x < clip[0] || y < clip[1] || x >= clip[2] || y >= clip[3] ? NONE : labels[y * size + x]);
  for (let y = clip[1]; y < clip[3]; y++) {
    for (let x = clip[0]; x < clip[2]; x++) {
      const s = labels[y * size + x];
      if (s === NONE) continue;
      const edge = [[1, 0], [-1, 0], [0, 1], [0, -1]].some(([dx, dy]) => {
        const t = at(x + dx, y + dy);
        return t === NONE || (detailed && t < s);
      });
      pixels[y * size + x] = edge ? C.black : C.green;
    }
  }
  if (detailed) {
    for (const { box } of INSETS) {
      const [x0, y0, x1, y1] = [ox + box[0] * sx, oy + box[1] * sy, ox + box[2] * sx, oy + box[3] * sy].map(Math.floor);
      for (let x = Math.max(x0, clip[0]); x < Math.min(x1, clip[2]); x++) pixels[y0 * size + x] = C.black;
      for (let y = Math.max(y0, clip[1]); y < Math.min(y1, clip[3]); y++) pixels[y * size + x1 - 1] = C.black;
    }
  }
  const frame = Math.max(1, Math.round(size / 32));
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      if (x < frame || y < frame || x >= size - frame || y >= size - frame) pixels[y * size + x] = C.black;
    }
  }
  return pixels;
}

const hex = (index) => "#" + PALETTE[index].map((c) => c.toString(16).padStart(2, "0")).join("");

// A feature's projected rings as one SVG path in map pixels. The map itself resolves one pixel, so a
// point within a pixel of the last one kept is left out, and rings smaller than that go; coordinates
// are written to half a pixel.
const STEP = 1;

function pathData(feature, projection) {
  let d = "";
  for (const ring of projectRings(feature, projection)) {
    const kept = [ring[0]];
    for (const p of ring) {
      const [lx, ly] = kept[kept.length - 1];
      if (Math.hypot(p[0] - lx, p[1] - ly) >= STEP) kept.push(p);
    }
    const points = kept.map(([x, y]) => `${Math.round(x * 2) / 2} ${Math.round(y * 2) / 2}`);
    if (points.length >= 3) d += `M${points.join("L")}Z`;
  }
  return d;
}

// The scalable icon: the same layers as the pictures, each view clipped to the area it owns.
export function desktopIconSvg(states) {
  const { neighbours, lakes, states: shapes } = layers(states);
  const [u0, v0, u1, v1] = MAP_BOX;
  const out = [];
  out.push('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">');
  out.push(`<rect width="32" height="32" fill="${hex(C.cyan)}"/>`);
  out.push("<defs>");
  out.push(`<clipPath id="map"><rect width="${W}" height="${H}"/></clipPath>`);
  for (const { name, box } of INSETS) {
    const [x0, y0, x1, y1] = insetInterior(box);
    out.push(`<clipPath id="${name}"><rect x="${x0}" y="${y0}" width="${x1 - x0}" height="${y1 - y0}"/></clipPath>`);
  }
  out.push("</defs>");
  out.push(`<g transform="translate(${u0} ${v0}) scale(${(u1 - u0) / W} ${(v1 - v0) / H})">`);
  for (const view of views()) {
    const clip = view.inset ? view.inset.name : "map";
    out.push(`<g clip-path="url(#${clip})">`);
    if (view.inset) {
      const [x0, y0, x1, y1] = view.inset.box;
      out.push(`<rect x="${x0}" y="${y0}" width="${x1 - x0}" height="${y1 - y0}" fill="${hex(C.cyan)}"/>`);
    }
    const layer = (features, fill, extra = "") =>
      out.push(`<path fill="${fill}" fill-rule="evenodd"${extra} d="${features.map((f) => pathData(f, view.projection)).join("")}"/>`);
    layer(neighbours, hex(C.yellow));
    if (!view.inset) layer(lakes, hex(C.blue));
    const own = shapes.filter((s) => ownsState(view, s.stateno));
    layer(own.filter((s) => !s.dc).map((s) => s.feature), hex(C.green), ` stroke="${hex(C.black)}" stroke-width="1.5" stroke-linejoin="round"`);
    const dc = own.filter((s) => s.dc).map((s) => s.feature);
    if (dc.length) layer(dc, hex(C.green));
    out.push("</g>");
    if (view.inset) {
      const [x0, y0, x1, y1] = view.inset.box;
      out.push(`<path fill="none" stroke="${hex(C.black)}" stroke-width="1.5" d="M${x0} ${y0 + 0.5}H${x1 - 0.5}V${y1}"/>`);
    }
  }
  out.push("</g>");
  out.push(`<rect x="0.5" y="0.5" width="31" height="31" fill="none" stroke="${hex(C.black)}" stroke-width="1"/>`);
  out.push("</svg>");
  return Buffer.from(out.join("\n") + "\n", "utf8");
}
