// Validates every output file (gzip-compressed GLB) in the given directories with the Khronos glTF
// Validator and fails on any issue the output format does not itself imply.
//
// usage: node validate_outputs.mjs DIR...

import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { validateBytes } from 'gltf-validator';

// Issues the file format implies, each with its reason. The host reads files of exactly this shape,
// so these are kept, not mended.
const expected = new Map([
  // Value accessors carry one-element bounds [0], not one bound per component.
  ['ARRAY_LENGTH_NOT_IN_LIST', 'value accessors have one-element "min" and "max"'],
  ['ACCESSOR_MAX_MISMATCH', 'value bounds are [0]; the weights input is bounded by [0] and [duration]'],
  ['ACCESSOR_MIN_MISMATCH', 'value bounds are [0]; the weights input is bounded by [0] and [duration]'],
  ['ACCESSOR_ELEMENT_OUT_OF_MAX_BOUND', 'values above the [0] bound'],
  ['ACCESSOR_ELEMENT_OUT_OF_MIN_BOUND', 'values below the [0] bound'],
  // The morph holder mesh: its only attribute, "POSITION", names accessor 0 (a key-time list), and it
  // has no morph targets of its own; the weights channel still animates it.
  ['MESH_PRIMITIVE_ATTRIBUTES_ACCESSOR_INVALID_FORMAT', 'the holder mesh\'s POSITION is accessor 0, a SCALAR time list'],
  ['MESH_PRIMITIVE_INCOMPATIBLE_MODE', 'the POSITION count of the holder mesh is a key count, not a triangle count'],
  ['ANIMATION_CHANNEL_TARGET_NODE_WEIGHTS_NO_MORPHS', 'the holder mesh has no morph targets'],
  ['ACCESSOR_USAGE_OVERRIDE', 'accessor 0 is both the holder mesh\'s POSITION and an animation input'],
  // All data lies behind the one buffer view, which therefore has no target.
  ['BUFFER_VIEW_TARGET_MISSING', 'the single buffer view has no target'],
  ['BUFFER_VIEW_TARGET_OVERRIDE', 'the single buffer view serves the mesh attribute and the animation data'],
  // Joint nodes carry only their names: no transform, no children, no mesh.
  ['NODE_EMPTY', 'joint nodes hold only a name'],
  // A clip with no joints and no moving morph target: an animation without channels and one empty buffer.
  ['EMPTY_ENTITY', 'an animation with no channels and no samplers'],
  ['VALUE_NOT_IN_RANGE', 'the buffer and buffer view of an empty clip have byte length 0'],
  ['GLB_EMPTY_BIN_CHUNK', 'the empty buffer of an empty clip is still written as the binary chunk'],
  ['UNUSED_OBJECT', 'nothing refers to the empty buffer view of an empty clip'],
  // Rotations are carried as read: a clip with non-unit quaternions, or additive deltas against a
  // non-unit rest rotation, keeps them.
  ['ROTATION_NON_UNIT', 'rotations are written as the clip holds them'],
]);

const files = process.argv.slice(2).flatMap((dir) =>
  readdirSync(dir).map((name) => join(dir, name)).filter((path) => statSync(path).isFile()));
if (files.length === 0) {
  console.error('no output files to validate');
  process.exit(1);
}

let failed = 0;
for (const file of files) {
  const bytes = gunzipSync(readFileSync(file));
  const report = await validateBytes(new Uint8Array(bytes), { maxIssues: 0, format: 'glb' });
  const unexpected = report.issues.messages.filter((message) => !expected.has(message.code));
  if (unexpected.length > 0) {
    failed += 1;
    console.error(`${file}:`);
    for (const message of unexpected) {
      console.error(`  ${message.code} at ${message.pointer ?? '(file)'}: ${message.message}`);
    }
  }
}
console.log(`validated ${files.length} output files, ${failed} with unexpected issues`);
process.exit(failed === 0 ? 0 : 1);
