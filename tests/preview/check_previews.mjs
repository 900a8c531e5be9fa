// Checks previews written by `clipwright preview`: the Khronos glTF Validator finds no error in a
// preview that its model does not have, three.js's GLTFLoader loads it with a scene and a skinned mesh,
// and playing its first animation poses every bone as the reference clip poses the model (both played
// with an AnimationMixer, bones compared in local translation and rotation at the reference's key times
// and between them), and the morph influences follow the reference clip's named weights.
//
// usage: node check_previews.mjs CASES.json
// CASES.json: [{ "name", "model", "preview", "animationName", "reference": { "file", "animation" },
//                "translationTolerance", "rotationTolerance", "weightTolerance" }]
// A reference is the clip the preview must reproduce: the model's own first clip, or the clip the
// optimised one came from.

import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { gunzipSync, inflateSync } from 'node:zlib';
import { validateBytes } from 'gltf-validator';
import { AnimationMixer, LoopOnce, Texture } from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';

// The file's content, decompressed as the command reads it.
function readContent(path) {
  const bytes = readFileSync(path);
  if (bytes[0] === 0x1f && bytes[1] === 0x8b) return gunzipSync(bytes);
  if (bytes[0] === 0x78 && (bytes[0] * 256 + bytes[1]) % 31 === 0) return inflateSync(bytes);
  return bytes;
}

function arrayBufferOf(bytes) {
  return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
}

// The bytes of a buffer given by URI: decoded data, or the file beside the model.
function bufferBytes(uri, directory) {
  if (uri.startsWith('data:')) return Buffer.from(uri.slice(uri.indexOf(',') + 1), 'base64');
  return readFileSync(join(directory, decodeURIComponent(uri)));
}

// Loads a GLB or .gltf under node: textures are never decoded (every texture is an empty one), and
// buffers given by URI are read here rather than fetched.
function load(path) {
  const loader = new GLTFLoader();
  loader.register((parser) => ({
    name: 'preview_check_files',
    loadTexture: () => Promise.resolve(new Texture()),
    loadBufferView(index) {
      const view = parser.json.bufferViews[index];
      const uri = parser.json.buffers[view.buffer].uri;
      if (uri === undefined) return null;
      const start = view.byteOffset ?? 0;
      return Promise.resolve(arrayBufferOf(bufferBytes(uri, dirname(path)).subarray(start, start + view.byteLength)));
    },
  }));
  return new Promise((resolve, reject) =>
    loader.parse(arrayBufferOf(readContent(path)), dirname(path) + '/', resolve, reject));
}

async function validatorErrors(path) {
  const bytes = readContent(path);
  const report = await validateBytes(new Uint8Array(bytes), {
    maxIssues: 0,
    externalResourceFunction: (uri) =>
      Promise.resolve(new Uint8Array(readFileSync(join(dirname(path), decodeURIComponent(uri))))),
  });
  return report.issues.messages.filter((message) => message.severity === 0);
}

// Bones of every skinned mesh, each once, in scene order: the same order for a model and its preview.
function bonesOf(scene) {
  const bones = [];
  const seen = new Set();
  scene.traverse((object) => {
    if (!object.isSkinnedMesh) return;
    for (const bone of object.skeleton.bones) {
      if (!seen.has(bone.uuid)) {
        seen.add(bone.uuid);
        bones.push(bone);
      }
    }
  });
  return bones;
}

function player(scene, clip) {
  const mixer = new AnimationMixer(scene);
  const action = mixer.clipAction(clip);
  action.setLoop(LoopOnce, 1);
  action.clampWhenFinished = true;
  action.play();
  return (time) => {
    mixer.setTime(time);
    scene.updateMatrixWorld(true);
  };
}

// The reference's key times and the midpoints between them, at most about 400.
function sampleTimes(clip) {
  const keys = [...new Set(clip.tracks.flatMap((track) => Array.from(track.times)))].sort((a, b) => a - b);
  const times = [];
  for (let i = 0; i < keys.length; i += 1) {
    times.push(keys[i]);
    if (i + 1 < keys.length) times.push((keys[i] + keys[i + 1]) / 2);
  }
  const step = Math.max(1, Math.floor(times.length / 400));
  return times.filter((_, i) => i % step === 0);
}

// The chord at radius 1 between two rotations: 2 sin(angle / 2).
function chord(a, b) {
  const dot = Math.min(1, Math.abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) /
    Math.sqrt(a.lengthSq() * b.lengthSq()));
  return 2 * Math.sqrt(Math.max(0, 1 - dot * dot));
}

// The named weights the reference clip drives, read from its file: target name to a sampler of time.
function referenceWeights(path, animationIndex) {
  const bytes = readContent(path);
  let json;
  let binary;
  if (bytes.readUInt32LE(0) === 0x46546c67) {
    const jsonLength = bytes.readUInt32LE(12);
    json = JSON.parse(bytes.subarray(20, 20 + jsonLength).toString('utf8'));
    const binaryStart = 20 + jsonLength;
    binary = binaryStart < bytes.length ? bytes.subarray(binaryStart + 8, binaryStart + 8 + bytes.readUInt32LE(binaryStart)) : null;
  } else {
    json = JSON.parse(bytes.toString('utf8'));
  }
  const floats = (index) => {
    const accessor = json.accessors[index];
    const view = json.bufferViews[accessor.bufferView];
    const data = view.buffer === 0 && binary ? binary
      : Buffer.from(json.buffers[view.buffer].uri.split(',')[1], 'base64');
    const start = (view.byteOffset ?? 0) + (accessor.byteOffset ?? 0);
    const count = accessor.count * { SCALAR: 1, VEC3: 3, VEC4: 4 }[accessor.type];
    return Array.from({ length: count }, (_, i) => data.readFloatLE(start + 4 * i));
  };
  const weights = new Map();
  const animation = json.animations[animationIndex];
  for (const channel of animation.channels) {
    if (channel.target.path !== 'weights') continue;
    const node = json.nodes[channel.target.node];
    const names = json.meshes[node.mesh]?.extras?.targetNames;
    if (!names) continue;
    const sampler = animation.samplers[channel.sampler];
    const times = floats(sampler.input);
    const values = floats(sampler.output);
    names.forEach((name, column) => {
      if (weights.has(name)) return;
      weights.set(name, (time) => {
        let key = times.findIndex((t) => t > time);
        if (key === 0) return values[column];
        if (key === -1) return values[(times.length - 1) * names.length + column];
        key -= 1;
        const alpha = (time - times[key]) / (times[key + 1] - times[key]);
        const from = values[key * names.length + column];
        return from + (values[(key + 1) * names.length + column] - from) * alpha;
      });
    });
  }
  return weights;
}

async function check(testCase) {
  const problems = [];
  const modelCodes = new Set((await validatorErrors(testCase.model)).map((message) => message.code));
  for (const message of await validatorErrors(testCase.preview)) {
    if (!modelCodes.has(message.code)) {
      problems.push(`validator: ${message.code} at ${message.pointer ?? '(file)'}: ${message.message}`);
    }
  }

  const preview = await load(testCase.preview);
  const model = await load(testCase.model);
  const reference = await load(testCase.reference.file);
  if (!preview.scene) problems.push('no scene');
  const bones = preview.scene ? bonesOf(preview.scene) : [];
  if (bones.length === 0) problems.push('no skinned mesh');
  if (preview.animations.length !== model.animations.length + 1) {
    problems.push(`${preview.animations.length} animations, expected the model's ${model.animations.length} and one more`);
  }
  if (preview.animations[0]?.name !== testCase.animationName) {
    problems.push(`first animation is "${preview.animations[0]?.name}", expected "${testCase.animationName}"`);
  }
  if (problems.length > 0) return { problems };

  const referenceClip = reference.animations[testCase.reference.animation];
  const modelBones = bonesOf(model.scene);
  const posePreview = player(preview.scene, preview.animations[0]);
  const poseReference = player(model.scene, referenceClip);
  const weights = referenceWeights(testCase.reference.file, testCase.reference.animation);
  const morphMeshes = [];
  preview.scene.traverse((object) => {
    if (object.morphTargetDictionary && object.morphTargetInfluences) morphMeshes.push(object);
  });
  const restInfluences = new Map(morphMeshes.map((mesh) => [mesh, Array.from(mesh.morphTargetInfluences)]));

  let translation = 0;
  let rotation = 0;
  let weight = 0;
  let drivenTargets = 0;
  for (const time of sampleTimes(referenceClip)) {
    posePreview(time);
    poseReference(time);
    bones.forEach((bone, index) => {
      const other = modelBones[index];
      translation = Math.max(translation, bone.position.distanceTo(other.position));
      rotation = Math.max(rotation, chord(bone.quaternion, other.quaternion));
    });
    for (const mesh of morphMeshes) {
      for (const [name, target] of Object.entries(mesh.morphTargetDictionary)) {
        const expected = weights.has(name) ? weights.get(name)(time) : restInfluences.get(mesh)[target];
        drivenTargets += weights.has(name) ? 1 : 0;
        weight = Math.max(weight, Math.abs(mesh.morphTargetInfluences[target] - expected));
      }
    }
  }
  if (translation > testCase.translationTolerance) problems.push(`translation error ${translation} m`);
  if (rotation > testCase.rotationTolerance) problems.push(`rotation error ${rotation} (chord)`);
  if (weight > testCase.weightTolerance) problems.push(`morph weight error ${weight}`);
  return { problems, translation, rotation, weight, bones: bones.length, drivenTargets };
}

const cases = JSON.parse(readFileSync(process.argv[2], 'utf8'));
let failed = 0;
for (const testCase of cases) {
  let result;
  try {
    result = await check(testCase);
  } catch (error) {
    result = { problems: [`could not be checked: ${error.stack ?? error}`] };
  }
  const measured = result.bones === undefined ? '' :
    `: ${result.bones} bones, largest error ${result.translation.toExponential(2)} m, ` +
    `${result.rotation.toExponential(2)} chord, morph ${result.weight.toExponential(2)} over ${result.drivenTargets} driven samples`;
  console.log(`${result.problems.length === 0 ? 'ok' : 'FAILED'} ${testCase.name}${measured}`);
  for (const problem of result.problems) console.log(`  ${problem}`);
  failed += result.problems.length === 0 ? 0 : 1;
}
console.log(`${cases.length - failed} passed, ${failed} failed`);
process.exit(failed === 0 && cases.length > 0 ? 0 : 1);
