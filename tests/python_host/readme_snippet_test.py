"""Runs the README's ctypes declaration against the built library, as a Python host would.

Usage: readme_snippet_test.py README EXAMPLES_DIR, from the folder that holds libclipwright.so (the
snippet loads it from the current folder). Exits 1, naming each failed check, when one fails.
"""

import ctypes
import os
import re
import shutil
import sys
import tempfile


def snippet(readme, language):
    text = open(readme, encoding="utf-8").read()
    found = re.search(r"<!-- host-snippet: " + language + r" -->\n```\w+\n(.*?)```\n<!-- /host-snippet -->", text, re.S)
    if not found:
        sys.exit(f"{readme}: no {language} host snippet")
    return found.group(1)


def main():
    readme, examples = sys.argv[1], sys.argv[2]
    host = {}
    exec(compile(snippet(readme, "python"), "README.md python snippet", "exec"), host)
    optimize_clip = host["optimize_clip"]

    # ctypes' default result type is a C int: it must read the same 0 or 1.
    plain = ctypes.CDLL(os.path.abspath("libclipwright.so"))
    plain.OptimizeAnimation.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32, ctypes.c_int32]

    failures = []

    def expect(what, got, wanted):
        if got != wanted:
            failures.append(f"{what}: got {got!r}, wanted {wanted!r}")

    with tempfile.TemporaryDirectory() as work:
        skeleton = os.path.join(work, "skeleton.glb")
        shutil.copy(os.path.join(examples, "skeleton.glb"), skeleton)

        def clip(folder, name):
            os.makedirs(os.path.join(work, folder), exist_ok=True)
            path = os.path.join(work, folder, name)
            shutil.copy(os.path.join(examples, "clip.glb.gz"), path)
            return path

        garbage = os.path.join(work, "garbage.glb")
        with open(garbage, "wb") as out:
            out.write(b"not a clip")
        missing = os.path.join(work, "missing.glb")

        for folder in ["plain", "J\u00f6rg", "\u30af\u30ea\u30c3\u30d7"]:
            target = clip(folder, "clip.glb")
            before = open(target, "rb").read()
            expect(f"optimize_clip in {folder}", optimize_clip(target, skeleton), True)
            expect(f"{folder}: the clip was replaced", open(target, "rb").read() != before, True)
        expect("optimize_clip, additive", optimize_clip(clip("additive", "clip.glb"), skeleton, 1, True), True)
        expect("optimize_clip on a missing clip", optimize_clip(missing, skeleton), False)
        expect("optimize_clip on a file that is no glTF", optimize_clip(garbage, skeleton), False)
        expect("optimize_clip with a missing skeleton", optimize_clip(clip("lost", "clip.glb"), missing), False)

        encoded = os.fsencode
        expect("int result, success", plain.OptimizeAnimation(encoded(clip("int", "clip.glb")), encoded(skeleton), 4, 0), 1)
        expect("int result, missing clip", plain.OptimizeAnimation(encoded(missing), encoded(skeleton), 4, 0), 0)
        expect("int result, no glTF", plain.OptimizeAnimation(encoded(garbage), encoded(skeleton), 4, 0), 0)
        expect("int result, null path", plain.OptimizeAnimation(None, encoded(skeleton), 4, 0), 0)

    for failure in failures:
        print("FAILED:", failure)
    if failures:
        sys.exit(1)
    print("the README's ctypes declaration works on every case")


main()
