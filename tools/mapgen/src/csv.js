// SPDX-License-Identifier: GPL-3.0-or-later
// Minimal CSV reading and writing: one header row, fields separated by commas, a field holding a
// comma or a quote enclosed in quotes (with inner quotes doubled).

export function parseCsv(text) {
  const rows = [];
  let row = [];
  let field = "";
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        i++;
      } else if (c === '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c === '"') {
      quoted = true;
    } else if (c === ",") {
      row.push(field);
      field = "";
    } else if (c === "\n" || c === "\r") {
      if (c === "\r" && text[i + 1] === "\n") i++;
      row.push(field);
      rows.push(row);
      row = [];
      field = "";
    } else {
      field += c;
    }
  }
  if (quoted) throw new Error("CSV: unterminated quoted field");
  if (field !== "" || row.length > 0) {
    row.push(field);
    rows.push(row);
  }
  return rows;
}

// Rows as objects keyed by the header; every row must have the header's number of fields.
export function readRecords(text, source) {
  const [header, ...rows] = parseCsv(text);
  return rows.map((row, n) => {
    if (row.length !== header.length) {
      throw new Error(`${source}: row ${n + 2} has ${row.length} fields, the header ${header.length}`);
    }
    return { fields: Object.fromEntries(header.map((h, k) => [h, row[k]])), header };
  });
}

function formatField(value) {
  const text = String(value);
  return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

export function formatCsv(header, rows) {
  const lines = [header, ...rows].map((r) => r.map(formatField).join(","));
  return lines.join("\n") + "\n";
}
