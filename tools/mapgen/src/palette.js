// SPDX-License-Identifier: GPL-3.0-or-later
// The 16-colour palette of every picture: the standard colours of a 16-colour display, so that each
// named colour of the map and markers has an exact entry.
export const PALETTE = [
  [0, 0, 0], // 0 black
  [128, 0, 0], // 1 dark red
  [0, 128, 0], // 2 dark green
  [128, 128, 0], // 3 olive
  [0, 0, 128], // 4 navy
  [128, 0, 128], // 5 dark magenta
  [0, 128, 128], // 6 teal
  [192, 192, 192], // 7 light gray
  [128, 128, 128], // 8 gray
  [255, 0, 0], // 9 red
  [0, 255, 0], // 10 bright green
  [255, 255, 0], // 11 yellow
  [0, 0, 255], // 12 blue
  [255, 0, 255], // 13 magenta
  [0, 255, 255], // 14 cyan
  [255, 255, 255], // 15 white
];

export const C = {
  black: 0,
  darkRed: 1,
  darkGreen: 2,
  navy: 4,
  lightGray: 7,
  gray: 8,
  red: 9,
  green: 10,
  yellow: 11,
  blue: 12,
  magenta: 13,
  cyan: 14,
  white: 15,
};
