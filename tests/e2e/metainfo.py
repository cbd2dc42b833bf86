#!/usr/bin/env python3
"""The published descriptions of the game: the AppStream metainfo and the README.

metainfo.py SOURCE
- appstreamcli validates the metainfo (no network: the screenshots' addresses
  are not fetched);
- its newest release is the version in CMakeLists.txt, releases newest first,
  with ISO dates;
- it has an OARS content rating;
- every screenshot names a picture of dist/screenshots/ by its file name, with
  the picture's own width and height, exactly one is the default, and every
  picture there is used;
- every picture the README shows exists in the sources.
"""
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

source = sys.argv[1]
failures = []


def fail(message):
    failures.append(message)


def png_size(path):
    try:
        with open(path, 'rb') as f:
            head = f.read(24)
    except OSError:
        return None
    if head[:8] != b'\x89PNG\r\n\x1a\n' or head[12:16] != b'IHDR':
        return None
    return struct.unpack('>II', head[16:24])


metainfo = os.path.join(source, 'dist', 'org.quolis.Quolis.metainfo.xml')
run = subprocess.run(['appstreamcli', 'validate', '--no-net', metainfo],
                     capture_output=True, text=True)
if run.returncode != 0:
    fail('appstreamcli validate:\n' + run.stdout + run.stderr)

with open(os.path.join(source, 'CMakeLists.txt'), encoding='utf-8') as f:
    version = re.search(r'^project\(quolis VERSION ([0-9.]+)', f.read(), re.M).group(1)

root = ET.parse(metainfo).getroot()
releases = root.findall('releases/release')
if not releases:
    fail('no release')
else:
    if releases[0].get('version') != version:
        fail(f'the newest release is {releases[0].get("version")}, the project is {version}')
    dates = [r.get('date', '') for r in releases]
    for d in dates:
        if not re.fullmatch(r'\d{4}-\d{2}-\d{2}', d):
            fail(f'release date {d!r} is not YYYY-MM-DD')
    if dates != sorted(dates, reverse=True):
        fail(f'releases are not newest first: {dates}')

rating = root.find('content_rating')
if rating is None or not rating.get('type', '').startswith('oars-') or \
        not rating.findall('content_attribute'):
    fail('no OARS content rating')

shots_dir = os.path.join(source, 'dist', 'screenshots')
shipped = set(os.listdir(shots_dir)) if os.path.isdir(shots_dir) else set()
used = set()
screenshots = root.findall('screenshots/screenshot')
if not screenshots:
    fail('no screenshots')
if sum(1 for s in screenshots if s.get('type') == 'default') != 1:
    fail('not exactly one default screenshot')
for shot in screenshots:
    if not (shot.findtext('caption') or '').strip():
        fail('a screenshot without a caption')
    for image in shot.findall('image'):
        name = (image.text or '').strip().rsplit('/', 1)[-1]
        used.add(name)
        if name not in shipped:
            fail(f'screenshot {image.text} is not in dist/screenshots')
            continue
        size = png_size(os.path.join(shots_dir, name))
        declared = (int(image.get('width', 0)), int(image.get('height', 0)))
        if size != declared:
            fail(f'{name} is {size}, the metainfo says {declared}')
for name in sorted(shipped - used):
    fail(f'dist/screenshots/{name} is not in the metainfo')

with open(os.path.join(source, 'README.md'), encoding='utf-8') as f:
    pictures = re.findall(r'!\[[^\]]*\]\(([^)\s]+)', f.read())
if not pictures:
    fail('the README shows no picture')
for path in pictures:
    if png_size(os.path.join(source, path)) is None:
        fail(f'the README shows {path}, which is not a PNG in the sources')

for message in failures:
    print('FAIL:', message)
sys.exit(1 if failures else 0)
