// Checks `clipwright compare --json ORIGINAL PACKED` on files other optimisers wrote against an
// evaluation of its own: both files are read with glTF-Transform (its meshopt decoder, not the
// command's), each first animation's curves are sampled here, and every kind's largest error, its curve
// counts and both key counts (translation, rotation and weights keys, scale left out) must agree with
// the command's (errors within 1e-6).
//
// What is measured, as the command defines it: curves are a joint's translation, rotation or scale
// (the joint named by its node's "original_name" extras, else the node's name) or one morph target's
// weight (named by the mesh's "targetNames" extras, else "<node>#<j>"); the first curve of each name
// and path counts. A curve both files hold is sampled in both at the original's key times; a curve
// only one holds is sampled at its own key times against the other file's rest pose (the first node
// of that name standing still; weight 0), and not at all when the other file has no such node.
// Between keys, values are interpolated linearly whatever the sampler's interpolation says (rotations
// blended along the shorter arc and normalised); outside them the nearest key holds. Distances: Euclidean for translation and scale,
// 2·sin(θ/2) for rotations θ apart, absolute for weights.
//
// usage: node check_compare.mjs CLIPWRIGHT CASES.json
// CASES.json: [{ "name", "original", "packed", "requires": [extension names the packed file must list] }]

import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { NodeIO } from '@gltf-transform/core';
import { ALL_EXTENSIONS } from '@gltf-transform/extensions';
import { MeshoptDecoder } from 'meshoptimizer';

const kTolerance = 1e-6;
const kKinds = ['translation', 'rotation', 'scale', 'weights'];

await MeshoptDecoder.ready;
const io = new NodeIO().registerExtensions(ALL_EXTENSIONS).registerDependencies({ 'meshopt.decoder': MeshoptDecoder });

function jointName(node) {
  const original = node.getExtras()?.original_name;
  return typeof original === 'string' ? original : node.getName();
}

function meshTargetNames(node) {
  const names = node.getMesh()?.getExtras()?.targetNames;
  return Array.isArray(names) && names.every((name) => typeof name === 'string') ? names : null;
}

function elements(accessor) {
  const values = [];
  for (let i = 0; i < accessor.getCount(); i++) values.push(accessor.getElement(i, []));
  return values;
}

// The channels the command reads: a target node, one value per key (so no CUBICSPLINE), and times
// that are finite and never go back. Each becomes one curve, or one per morph target.
function curvesOf(document) {
  const animation = document.getRoot().listAnimations()[0];
  const curves = [];
  let keys = 0;
  for (const channel of animation.listChannels()) {
    const node = channel.getTargetNode();
    const sampler = channel.getSampler();
    const path = channel.getTargetPath();
    const input = sampler?.getInput();
    const output = sampler?.getOutput();
    if (!node || !input || !output || input.getCount() === 0 || !kKinds.includes(path)) continue;
    const times = Array.from(input.getArray());
    if (!times.every((t, i) => Number.isFinite(t) && (i === 0 || t >= times[i - 1]))) continue;
    const values = elements(output);
    if (path !== 'weights') {
      if (values.length !== times.length) continue;
      curves.push({ target: jointName(node), path, times, values });
    } else {
      const named = meshTargetNames(node);
      const targets = named ? named.length : Math.floor(values.length / times.length);
      if (targets === 0 || values.length !== targets * times.length) continue;
      for (let j = 0; j < targets; j++) {
        const weights = times.map((_, k) => [values[k * targets + j][0]]);
        curves.push({ target: named ? named[j] : `${jointName(node)}#${j}`, path, times, values: weights });
      }
    }
    // Keys are counted as every subcommand counts them: translation, rotation and weights keys.
    if (path !== 'scale') keys += times.length;
  }
  const first = new Map();
  for (const curve of curves) {
    const key = `${curve.path} ${curve.target}`;
    if (!first.has(key)) first.set(key, curve);
  }
  return { first, keys };
}

// Where the first node of each joint name stands, as one-key curves.
function restPoseOf(document) {
  const rest = new Map();
  for (const node of document.getRoot().listNodes()) {
    const name = jointName(node);
    if (!rest.has(name)) {
      rest.set(name, { translation: node.getTranslation(), rotation: node.getRotation(), scale: node.getScale() });
    }
  }
  return rest;
}

function restCurve(curve, rest) {
  if (curve.path === 'weights') return { times: [0], values: [[0]] };
  const node = rest.get(curve.target);
  return node ? { times: [0], values: [node[curve.path]] } : null;
}

function normalised(q) {
  const length = Math.hypot(...q);
  return length > 0 ? q.map((c) => c / length) : [0, 0, 0, 1];
}

// The curve's value at `time`: binary search for the last key at or before it.
function sample(curve, rotation, time) {
  const { times, values } = curve;
  if (time <= times[0]) return rotation ? normalised(values[0]) : values[0];
  if (time >= times[times.length - 1]) return rotation ? normalised(values[times.length - 1]) : values[times.length - 1];
  let low = 0;
  let high = times.length - 1;
  while (high - low > 1) {
    const middle = (low + high) >> 1;
    if (times[middle] <= time) low = middle;
    else high = middle;
  }
  const a = values[low];
  let b = values[high];
  const alpha = (time - times[low]) / (times[high] - times[low]);
  if (rotation && a.reduce((sum, c, i) => sum + c * b[i], 0) < 0) b = b.map((c) => -c);
  const blended = a.map((c, i) => c + (b[i] - c) * alpha);
  return rotation ? normalised(blended) : blended;
}

function difference(path, a, b) {
  let d;
  if (path === 'rotation') {
    const p = normalised(a);
    const q = normalised(b);
    const dot = Math.abs(p.reduce((sum, c, i) => sum + c * q[i], 0));
    d = 2 * Math.sqrt(Math.max(0, 1 - dot * dot));
  } else {
    d = Math.hypot(...a.map((c, i) => c - b[i]));
  }
  return Number.isNaN(d) ? Infinity : d;
}

function measure(path, original, packed, times, largest) {
  for (const time of times) {
    const rotation = path === 'rotation';
    largest.error = Math.max(largest.error, difference(path, sample(original, rotation, time), sample(packed, rotation, time)));
  }
}

function evaluate(originalDocument, packedDocument) {
  const original = curvesOf(originalDocument);
  const packed = curvesOf(packedDocument);
  const originalRest = restPoseOf(originalDocument);
  const packedRest = restPoseOf(packedDocument);
  const largest = Object.fromEntries(kKinds.map((kind) => [kind, { curves: 0, restPoseCurves: 0, error: 0 }]));
  for (const [key, curve] of original.first) {
    const match = packed.first.get(key);
    const other = match ?? restCurve(curve, packedRest);
    if (!other) continue;
    largest[curve.path][match ? 'curves' : 'restPoseCurves'] += 1;
    measure(curve.path, curve, other, curve.times, largest[curve.path]);
  }
  for (const [key, curve] of packed.first) {
    if (original.first.has(key)) continue;
    const rest = restCurve(curve, originalRest);
    if (!rest) continue;
    largest[curve.path].restPoseCurves += 1;
    measure(curve.path, rest, curve, curve.times, largest[curve.path]);
  }
  return { largest, keys: { original: original.keys, optimised: packed.keys } };
}

let failed = 0;
const cases = JSON.parse(readFileSync(process.argv[3], 'utf8'));
for (const { name, original, packed, requires } of cases) {
  const problems = [];
  const packedDocument = await io.read(packed);
  const listed = packedDocument.getRoot().listExtensionsRequired().map((extension) => extension.extensionName);
  for (const extension of requires) {
    if (!listed.includes(extension)) problems.push(`does not require ${extension}, which the case is about`);
  }
  const expected = evaluate(await io.read(original), packedDocument);
  const report = JSON.parse(execFileSync(process.argv[2], ['compare', '--json', original, packed], { encoding: 'utf8' }));
  if (!report.ok) problems.push(`compare failed: ${report.error}`);
  for (const kind of report.ok ? kKinds : []) {
    const want = expected.largest[kind];
    const got = report[kind];
    if (got.curves !== want.curves || got.restPoseCurves !== want.restPoseCurves) {
      problems.push(`${kind}: ${got.curves} curves and ${got.restPoseCurves} against the rest pose, expected ${want.curves} and ${want.restPoseCurves}`);
    }
    if (!(Math.abs(got.maxError - want.error) <= kTolerance)) {
      problems.push(`${kind}: largest error ${got.maxError}, expected ${want.error}`);
    }
  }
  if (report.ok && (report.keys.original !== expected.keys.original || report.keys.optimised !== expected.keys.optimised)) {
    problems.push(`keys ${JSON.stringify(report.keys)}, expected ${JSON.stringify(expected.keys)}`);
  }
  if (kKinds.every((kind) => expected.largest[kind].curves === 0)) problems.push('no curve in both files: nothing was proved');
  const errors = kKinds.map((kind) => `${kind} ${expected.largest[kind].error.toPrecision(4)}`).join(', ');
  if (problems.length > 0) {
    failed += 1;
    console.error(`${name}: FAILED`);
    for (const problem of problems) console.error(`  ${problem}`);
  } else {
    console.log(`${name}: compare agrees (${errors})`);
  }
}
console.log(`${cases.length - failed} passed, ${failed} failed`);
process.exit(failed > 0 ? 1 : 0);
