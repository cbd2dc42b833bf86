"""Finds the window menu's titles in a capture of the X screen.

strip_labels.py SCREEN.ppm WIN_X WIN_Y WIN_W STRIP

The strip is a dark bar with light text; the titles are runs of columns
holding text, with wide gaps between titles and narrow ones between the
glyphs of one title. Prints one line "X0 X1" per title (window pixels),
left to right.
"""
import sys

from picture_check import read_ppm


def main():
    shot, wx, wy, ww, strip = sys.argv[1:6]
    wx, wy, ww, strip = int(wx), int(wy), int(ww), int(strip)
    sw, _, pix = read_ppm(shot)
    text = []
    for x in range(ww):
        lit = False
        for y in range(3, strip - 3):
            i = ((wy + y) * sw + wx + x) * 3
            if min(pix[i], pix[i + 1], pix[i + 2]) > 150:
                lit = True
                break
        text.append(lit)
    runs, start, gap = [], None, 0
    for x, lit in enumerate(text + [False] * 12):
        if lit:
            if start is None:
                start = x
            gap, last = 0, x
        elif start is not None:
            gap += 1
            if gap >= 10:  # wider than any gap inside a title
                runs.append((start, last))
                start = None
    for a, b in runs:
        print(a, b)
    return 0 if runs else 1


if __name__ == '__main__':
    sys.exit(main())
