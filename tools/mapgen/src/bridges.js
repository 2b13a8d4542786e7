// SPDX-License-Identifier: GPL-3.0-or-later
// Land drawn over narrow water or a narrow neck, so that a state cut in two by a bay, a river or a
// waist no wider than a pixel or two at the map's scale keeps one green interior, which a fill from its
// capital covers. Each outline (longitude, latitude) is painted as the state wherever it covers water,
// and over the land of the states listed in `takes` (none unless given).
export const BRIDGES = [
  {
    state: "Maryland",
    what: "the head of Chesapeake Bay, joining the Eastern Shore to the western shore",
    ring: [[-76.45, 39.2], [-75.95, 39.2], [-75.95, 39.62], [-76.45, 39.62]],
  },
  {
    state: "Delaware",
    what: "the Delaware River along New Castle County, joining the north of Delaware to the south",
    ring: [[-75.62, 39.42], [-75.4, 39.42], [-75.4, 39.78], [-75.62, 39.78]],
  },
  {
    state: "Maryland",
    what: "the waist of Maryland at Hancock, joining Western Maryland to the rest",
    ring: [[-78.5, 39.55], [-77.9, 39.55], [-77.9, 39.86], [-78.5, 39.86]],
    takes: ["Pennsylvania", "West Virginia"],
  },
];

export function bridgeFeatures() {
  return BRIDGES.map((b) => ({
    type: "Feature",
    properties: { state: b.state, what: b.what, takes: b.takes ?? [] },
    // Clockwise in longitude and latitude, as d3-geo expects of a polygon that is not the whole sphere.
    geometry: { type: "Polygon", coordinates: [[...b.ring, b.ring[0]].reverse()] },
  }));
}
