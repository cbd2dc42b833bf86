"""Checks the game's picture in a capture of the X screen.

picture_check.py SCREEN.ppm WIN_X WIN_Y WIN_W WIN_H STRIP REFERENCE.ppm

The window's client area (from xwininfo) holds the menu strip and, below
it, the 800 x 600 picture kept at 4:3 and centred, with black bars beside
or above and below it. The picture must be whole and in its place: it is
compared, cell by cell on a coarse grid, with REFERENCE (the same screen
from the game's own back buffer). Prints what it found; exit status 1 when
the picture is not where it belongs.
"""
import sys


def read_ppm(path):
    data = open(path, 'rb').read()
    # P6 <w> <h> <max> then raw RGB bytes.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b'P6', f'{path}: not a binary PPM'
    w, h, maxval = int(fields[1]), int(fields[2]), int(fields[3])
    assert maxval == 255, f'{path}: {maxval}-level PPM'
    return w, h, data[pos + 1:pos + 1 + w * h * 3]


def picture_area(win_w, win_h, strip, back_w=800, back_h=600):
    """Where the picture sits in the window (as the game computes it)."""
    area_w, area_h = win_w, win_h - strip
    if area_w <= 0 or area_h <= 0:
        return 0, strip, 0, 0
    if area_w * back_h > area_h * back_w:
        height = area_h
        width = (area_h * back_w + back_h // 2) // back_h
        return (area_w - width) // 2, strip, width, height
    width = area_w
    height = (area_w * back_h + back_w // 2) // back_w
    return 0, strip + (area_h - height) // 2, width, height


def main():
    shot, wx, wy, ww, wh, strip, ref = sys.argv[1:8]
    wx, wy, ww, wh, strip = int(wx), int(wy), int(ww), int(wh), int(strip)
    sw, sh, pix = read_ppm(shot)
    rw, rh, rpix = read_ppm(ref)

    def px(x, y):
        i = (y * sw + x) * 3
        return pix[i], pix[i + 1], pix[i + 2]

    def rpx(x, y):
        i = (y * rw + x) * 3
        return rpix[i], rpix[i + 1], rpix[i + 2]

    # Only what is on the screen can be checked.
    if wx < 0 or wy < 0 or wx + ww > sw or wy + wh > sh:
        print(f'window {ww}x{wh}+{wx}+{wy} not inside the {sw}x{sh} screen')
        return 1
    px0, py0, pw, ph = picture_area(ww, wh, strip)
    print(f'window {ww}x{wh}+{wx}+{wy}: picture {pw}x{ph}+{px0}+{py0}')
    if pw < 80 or ph < 60:
        print('no room for the picture')
        return 1

    # The bars: everything under the strip outside the picture (2 pixels of
    # margin for the scaling's edge) is black.
    lit = total = 0
    for y in range(strip + 2, wh - 2, 3):
        for x in range(2, ww - 2, 3):
            if py0 - 2 <= y < py0 + ph + 2 and px0 - 2 <= x < px0 + pw + 2:
                continue
            total += 1
            if max(px(wx + x, wy + y)) > 24:
                lit += 1
    print(f'bars: {lit} of {total} samples lit')
    ok = total == 0 or lit <= total // 200

    # The picture against the reference on a 40 x 30 grid of cell averages.
    cols, rows, n = 40, 30, 4
    diffs = []
    for cy in range(rows):
        for cx in range(cols):
            a = [0, 0, 0]
            b = [0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    fx = (cx + (sx + 0.5) / n) / cols
                    fy = (cy + (sy + 0.5) / n) / rows
                    p = px(wx + px0 + int(fx * pw), wy + py0 + int(fy * ph))
                    q = rpx(int(fx * rw), int(fy * rh))
                    for c in range(3):
                        a[c] += p[c]
                        b[c] += q[c]
            diffs.append(sum(abs(a[c] - b[c]) for c in range(3)) / (3 * n * n))
    diffs.sort()
    mean = sum(diffs) / len(diffs)
    p90 = diffs[int(len(diffs) * 0.9)]
    print(f'picture against the reference: mean cell difference {mean:.1f}, 90th percentile {p90:.1f}')
    ok = ok and mean < 12 and p90 < 30
    print('ok' if ok else 'NOT OK')
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
