#!/usr/bin/env python3
"""Lists the tests of a build tree (ctest --show-only=json-v1) and fails for
every test that has no TIMEOUT property, or that is in neither part of the
suite (the label `unit` or `e2e`)."""
import json
import subprocess
import sys

CTEST, BUILD = sys.argv[1:3]
listing = subprocess.run([CTEST, "--show-only=json-v1"], cwd=BUILD, check=True,
                         capture_output=True, text=True)
tests = json.loads(listing.stdout)["tests"]
missing = []
unlabelled = []
for test in tests:
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    if not props.get("TIMEOUT"):
        missing.append(test["name"])
    labels = props.get("LABELS", [])
    if isinstance(labels, str):
        labels = labels.split(";")
    if not {"unit", "e2e"} & set(labels):
        unlabelled.append(test["name"])
if not tests:
    print("no tests listed")
    sys.exit(1)
if missing or unlabelled:
    if missing:
        print("tests without a TIMEOUT:", " ".join(missing))
    if unlabelled:
        print("tests labelled neither unit nor e2e:", " ".join(unlabelled))
    sys.exit(1)
print(f"all {len(tests)} tests have a TIMEOUT and a label")
