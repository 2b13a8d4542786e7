// SPDX-License-Identifier: GPL-3.0-or-later
// The three map projections: the lower 48 states, and the Hawaii and Alaska insets drawn in the
// lower-left corner of the 640 x 400 map. City marker positions use the same projections, so a
// change here moves every marker.
import { geoConicEqualArea } from "d3-geo";

export const MAP_WIDTH = 640;
export const MAP_HEIGHT = 400;

export const HAWAII = 13;
export const ALASKA = 1;

// Anchors a projection so that the geographic point `lonLat` lands on pixel `xy`.
function anchored(projection, lonLat, xy) {
  projection.translate([0, 0]);
  const [x0, y0] = projection(lonLat);
  return projection.translate([xy[0] - x0, xy[1] - y0]);
}

export function lower48() {
  return geoConicEqualArea()
    .parallels([29.5, 45.5])
    .rotate([96, 0])
    .center([0, 38])
    .scale(680)
    .translate([325.5, 191.5]);
}

// The map window's second Hawaii seed (61, 277) lies on the Big Island, a few pixels in from its west
// coast, so that the chain reaches as far west as Kauai at the largest scale that keeps Kauai on the
// map: large enough for every island from Kauai to the Big Island to keep a green interior.
export function hawaii() {
  const p = geoConicEqualArea().parallels([8, 18]).rotate([157, 0]).scale(930);
  return anchored(p, [-155.82, 19.8], [61, 277]);
}

// Alaska fills most of its inset; its panhandle is widened on the map (see map.js).
export function alaska() {
  const p = geoConicEqualArea().parallels([55, 65]).rotate([154, 0]).scale(340);
  return anchored(p, [-150, 64], [72, 344]);
}

// The inset frames, in map pixels [x0, y0, x1, y1) : everything inside a frame is drawn with the
// inset's projection; the frame line itself is black and lies in the water.
export const INSETS = [
  { name: "hawaii", state: HAWAII, box: [0, 232, 104, 296], make: hawaii },
  { name: "alaska", state: ALASKA, box: [0, 296, 150, 400], make: alaska },
];

// The projection that draws (and places the cities of) state number `stateno`.
export function projectionForState(stateno) {
  const inset = INSETS.find((i) => i.state === stateno);
  return inset ? inset.make() : lower48();
}
