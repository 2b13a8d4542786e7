// SPDX-License-Identifier: GPL-3.0-or-later
// The generator is deterministic, the committed output is what it writes now, and the README's
// list of moved markers is current.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";

const TOOL = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const ROOT = path.resolve(TOOL, "../..");

function run(out) {
  execFileSync(process.execPath, [path.join(TOOL, "src/main.js"), "--out", out], { stdio: "pipe" });
}

function listFiles(dir, prefix = "") {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? listFiles(path.join(dir, e.name), `${prefix}${e.name}/`) : [`${prefix}${e.name}`],
  );
}

test("two runs write the same bytes, equal to the committed files", () => {
  const a = fs.mkdtempSync(path.join(os.tmpdir(), "mapgen-a-"));
  const b = fs.mkdtempSync(path.join(os.tmpdir(), "mapgen-b-"));
  try {
    run(a);
    run(b);
    const names = listFiles(a).sort();
    assert.deepEqual(listFiles(b).sort(), names);
    assert.ok(names.includes("resources/usa.bmp") && names.includes("data/cities.csv"));
    for (const name of names) {
      const bytes = fs.readFileSync(path.join(a, name));
      assert.ok(bytes.equals(fs.readFileSync(path.join(b, name))), `${name} differs between runs`);
      assert.ok(bytes.equals(fs.readFileSync(path.join(ROOT, name))), `${name} differs from the committed file: run npm run generate`);
    }
  } finally {
    fs.rmSync(a, { recursive: true, force: true });
    fs.rmSync(b, { recursive: true, force: true });
  }
});

test("the README lists exactly the moved markers and the cities left out", async () => {
  const { generate, movedReport, droppedReport } = await import("../src/main.js");
  const { placed, dropped } = generate();
  const readme = fs.readFileSync(path.join(TOOL, "README.md"), "utf8");
  const list = (name) =>
    readme
      .split(`<!-- ${name} -->`)[1]
      .split(`<!-- /${name} -->`)[0]
      .split("\n")
      .filter((l) => l.startsWith("- "))
      .map((l) => l.slice(2));
  assert.deepEqual(list("moved-markers"), movedReport(placed));
  assert.deepEqual(list("left-out"), droppedReport(dropped));
  // Every city of the sources is shipped or listed as left out.
  const { readStates, readCities } = await import("../src/gazetteer.js");
  const { cities } = readCities(path.join(TOOL, "gazetteer"), readStates(path.join(TOOL, "gazetteer")).states);
  assert.equal(placed.length + dropped.length, cities.length);
});
