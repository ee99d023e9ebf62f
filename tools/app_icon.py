#!/usr/bin/env python3
"""Draws the game's desktop icon: a stone statue with the player's blue sash on its
plinth, cracked and leaning as it starts to fall, against a sunset sky and the hills.

Writes packaging/icons/<APP_ID>.svg and, with rsvg-convert (Debian package
librsvg2-bin), the PNGs of the hicolor theme under
packaging/icons/<N>x<N>/<APP_ID>.png. Both are committed, so building and installing
the game needs no renderer; run this script again after changing the picture.

Usage: python3 tools/app_icon.py [--out FOLDER] [--svg-only]
"""

import argparse
import os
import shutil
import subprocess
import sys

APP_ID = "org.statuefall.Statuefall"
PNG_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)

SKY_TOP = "#3B2F5C"
SKY_HORIZON = "#F2A65A"
FAR_HILLS = "#8FB07A"
NEAR_HILLS = "#5E8C3A"
STONE = "#8D8A84"
STONE_SHADE = "#6B6862"
ACCENT = "#3D6FA8"
GOLD_LIGHT = "#FFE27A"
OUTLINE = "#5A4630"
TEXT_DARK = "#2B2118"

# The statue leans this many degrees about the front edge of its plinth's top.
LEAN_DEGREES = 9
LEAN_PIVOT = (166, 176)


def limb(a, b, width):
    """A stone limb: a dark round-capped line with the stone drawn over it."""
    x1, y1 = a
    x2, y2 = b
    return (
        f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{TEXT_DARK}" '
        f'stroke-width="{width + 10}" stroke-linecap="round"/>\n'
        f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{STONE}" '
        f'stroke-width="{width}" stroke-linecap="round"/>\n'
    )


def statue():
    """The figure in the sword-raised pose, head to feet about 150 units tall."""
    parts = []
    # Limbs behind the body first: the far leg and the shield arm.
    parts.append(limb((128, 132), (108, 170), 18))
    parts.append(limb((124, 98), (98, 122), 16))
    # The body and the near leg.
    parts.append(limb((128, 90), (128, 134), 28))
    parts.append(limb((128, 132), (148, 170), 18))
    # The sword arm, raised, and its blade.
    parts.append(limb((132, 96), (160, 72), 16))
    parts.append(
        f'<line x1="160" y1="72" x2="182" y2="24" stroke="{TEXT_DARK}" stroke-width="16" stroke-linecap="round"/>\n'
        f'<line x1="160" y1="72" x2="182" y2="24" stroke="{STONE_SHADE}" stroke-width="7" stroke-linecap="round"/>\n'
        f'<line x1="150" y1="66" x2="170" y2="76" stroke="{TEXT_DARK}" stroke-width="8" stroke-linecap="round"/>\n'
    )
    # The head.
    parts.append(f'<circle cx="128" cy="62" r="21" fill="{STONE}" stroke="{TEXT_DARK}" stroke-width="5"/>\n')
    # The sash across the chest, in the player's accent.
    parts.append(f'<line x1="117" y1="88" x2="139" y2="128" stroke="{ACCENT}" stroke-width="11" stroke-linecap="round"/>\n')
    # The crack that fells it, from the shoulder down through the hip.
    parts.append(
        f'<polyline points="136,84 126,100 134,110 122,124 128,136" fill="none" stroke="{TEXT_DARK}" '
        f'stroke-width="4" stroke-linejoin="round" stroke-linecap="round"/>\n'
    )
    return "".join(parts)


def svg():
    px, py = LEAN_PIVOT
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<defs>
<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="{SKY_TOP}"/>
<stop offset="0.75" stop-color="{SKY_HORIZON}"/>
</linearGradient>
<clipPath id="tile"><rect x="8" y="8" width="240" height="240" rx="44"/></clipPath>
</defs>
<g clip-path="url(#tile)">
<rect x="8" y="8" width="240" height="240" fill="url(#sky)"/>
<circle cx="70" cy="168" r="30" fill="{GOLD_LIGHT}"/>
<path d="M8 186 C 50 160, 90 170, 128 178 S 210 160, 248 176 L 248 248 L 8 248 Z" fill="{FAR_HILLS}"/>
<path d="M8 214 C 60 196, 120 204, 160 206 S 230 196, 248 202 L 248 248 L 8 248 Z" fill="{NEAR_HILLS}"/>
<rect x="80" y="186" width="96" height="34" fill="{STONE}" stroke="{TEXT_DARK}" stroke-width="5"/>
<rect x="150" y="188" width="24" height="30" fill="{STONE_SHADE}"/>
<rect x="70" y="174" width="116" height="14" rx="3" fill="{STONE}" stroke="{TEXT_DARK}" stroke-width="5"/>
<g transform="rotate({LEAN_DEGREES} {px} {py})">
{statue()}</g>
<polygon points="196,138 207,134 205,146" fill="{STONE_SHADE}" stroke="{TEXT_DARK}" stroke-width="3" stroke-linejoin="round"/>
<polygon points="210,160 218,157 217,166" fill="{STONE_SHADE}" stroke="{TEXT_DARK}" stroke-width="3" stroke-linejoin="round"/>
</g>
<rect x="8" y="8" width="240" height="240" rx="44" fill="none" stroke="{OUTLINE}" stroke-width="8"/>
</svg>
"""


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "packaging", "icons"))
    parser.add_argument("--svg-only", action="store_true", help="write the SVG and no PNG")
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    svg_file = os.path.join(args.out, APP_ID + ".svg")
    with open(svg_file, "w", encoding="utf-8") as out:
        out.write(svg())
    if args.svg_only:
        return 0
    renderer = shutil.which("rsvg-convert")
    if not renderer:
        print("app_icon: rsvg-convert is missing (Debian package librsvg2-bin)", file=sys.stderr)
        return 1
    for size in PNG_SIZES:
        folder = os.path.join(args.out, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        subprocess.run([renderer, "-w", str(size), "-h", str(size), "-o",
                        os.path.join(folder, APP_ID + ".png"), svg_file], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
