// SPDX-License-Identifier: GPL-3.0-or-later
// A scanline polygon rasteriser. Geographic features are projected with d3-geo into plain rings of
// pixel coordinates, and a pixel belongs to a feature when its centre lies inside the rings by the
// even-odd rule (holes such as lakes inside a state are rings too). Pure arithmetic on doubles in a
// fixed order, so the same input gives the same pixels on every run.
import { geoPath } from "d3-geo";

// Collects the projected rings that geoPath draws, as arrays of [x, y].
class RingCollector {
  constructor() {
    this.rings = [];
    this.current = null;
  }
  moveTo(x, y) {
    this.current = [[x, y]];
    this.rings.push(this.current);
  }
  lineTo(x, y) {
    this.current.push([x, y]);
  }
  closePath() {
    this.current = null;
  }
  arc() {} // points are never drawn
}

export function projectRings(feature, projection) {
  const collector = new RingCollector();
  geoPath(projection, collector)(feature);
  return collector.rings.filter((r) => r.length >= 3);
}

// Calls visit(x, y) for every pixel of the width x height grid whose centre is inside the rings,
// restricted to the clip box [x0, y0, x1, y1).
export function scanRings(rings, width, height, clip, visit) {
  const [cx0, cy0, cx1, cy1] = clip ?? [0, 0, width, height];
  const crossings = Array.from({ length: height }, () => []);
  for (const ring of rings) {
    for (let i = 0; i < ring.length; i++) {
      const [xa, ya] = ring[i];
      const [xb, yb] = ring[(i + 1) % ring.length];
      if (ya === yb) continue;
      const lo = Math.min(ya, yb);
      const hi = Math.max(ya, yb);
      // Rows whose centre y + 0.5 lies in [lo, hi).
      const first = Math.max(cy0, Math.ceil(lo - 0.5));
      const last = Math.min(cy1 - 1, Math.ceil(hi - 0.5) - 1);
      for (let y = first; y <= last; y++) {
        const yc = y + 0.5;
        crossings[y].push(xa + ((yc - ya) * (xb - xa)) / (yb - ya));
      }
    }
  }
  for (let y = cy0; y < cy1; y++) {
    const xs = crossings[y].sort((a, b) => a - b);
    for (let k = 0; k + 1 < xs.length; k += 2) {
      const from = Math.max(cx0, Math.ceil(xs[k] - 0.5));
      const to = Math.min(cx1, Math.ceil(xs[k + 1] - 0.5));
      for (let x = from; x < to; x++) visit(x, y);
    }
  }
}

// Paints `value` into the byte raster wherever the feature covers a pixel centre.
export function fillFeature(raster, width, height, feature, projection, value, clip) {
  const rings = projectRings(feature, projection);
  scanRings(rings, width, height, clip, (x, y) => {
    raster[y * width + x] = value;
  });
}
