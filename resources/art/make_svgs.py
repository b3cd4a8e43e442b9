#!/usr/bin/env python3
"""Writes the VELMORA SVG sources into art/svg/.

The SVG files are the art sources; this script keeps the shared look (gold,
lacquer red, glass, lamps) in one place so states and sizes stay coherent.
All coordinates are logical units; render.sh renders at 2x.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "svg")
FONT = "font-family=\"Asap, 'DejaVu Sans', sans-serif\" font-weight=\"bold\""

# ---------------------------------------------------------------- shared defs
GOLD = """
<linearGradient id="gold" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#fff7cf"/><stop offset="0.22" stop-color="#ffd94f"/>
  <stop offset="0.5" stop-color="#c98a0b"/><stop offset="0.74" stop-color="#ffe07a"/>
  <stop offset="1" stop-color="#8a5200"/></linearGradient>
<linearGradient id="goldH" x1="0" y1="0" x2="1" y2="0">
  <stop offset="0" stop-color="#7a4600"/><stop offset="0.3" stop-color="#ffe27a"/>
  <stop offset="0.5" stop-color="#fff7cf"/><stop offset="0.7" stop-color="#d99b14"/>
  <stop offset="1" stop-color="#6e3f00"/></linearGradient>
<linearGradient id="goldText" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#fffbe0"/><stop offset="0.35" stop-color="#ffe066"/>
  <stop offset="0.55" stop-color="#f5a800"/><stop offset="0.8" stop-color="#ffd23a"/>
  <stop offset="1" stop-color="#c06a00"/></linearGradient>
<linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ffffff" stop-opacity="0.75"/>
  <stop offset="1" stop-color="#ffffff" stop-opacity="0.05"/></linearGradient>
<radialGradient id="lampOn" cx="0.4" cy="0.35" r="0.65">
  <stop offset="0" stop-color="#ffffff"/><stop offset="0.35" stop-color="#fff3a0"/>
  <stop offset="0.8" stop-color="#ffb300"/><stop offset="1" stop-color="#c26a00"/></radialGradient>
<radialGradient id="lampOff" cx="0.4" cy="0.35" r="0.65">
  <stop offset="0" stop-color="#c9a070"/><stop offset="0.5" stop-color="#7a4a18"/>
  <stop offset="1" stop-color="#3a1c06"/></radialGradient>
<radialGradient id="lampHalo" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#fff2a0" stop-opacity="0.9"/>
  <stop offset="0.45" stop-color="#ffc400" stop-opacity="0.35"/>
  <stop offset="1" stop-color="#ff9800" stop-opacity="0"/></radialGradient>
<filter id="soft" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="1.2"/></filter>
<filter id="drop" x="-20%" y="-20%" width="140%" height="150%">
  <feGaussianBlur in="SourceAlpha" stdDeviation="1.6"/><feOffset dy="1.6" result="b"/>
  <feComponentTransfer in="b" result="s"><feFuncA type="linear" slope="0.6"/></feComponentTransfer>
  <feMerge><feMergeNode in="s"/><feMergeNode in="SourceGraphic"/></feMerge></filter>
"""


def svg(name, w, h, body, defs=""):
    doc = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n<defs>{GOLD}{defs}</defs>\n{body}\n</svg>\n')
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(doc)


def star_path(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return "M" + " L".join(pts) + " Z"


def sparkle(cx, cy, r, op=1.0):
    """Four-point twinkle."""
    s = r * 0.18
    d = (f"M{cx},{cy - r} Q{cx + s},{cy - s} {cx + r},{cy} Q{cx + s},{cy + s} {cx},{cy + r} "
         f"Q{cx - s},{cy + s} {cx - r},{cy} Q{cx - s},{cy - s} {cx},{cy - r} Z")
    return (f'<g opacity="{op}"><circle cx="{cx}" cy="{cy}" r="{r * 0.7}" fill="url(#lampHalo)"/>'
            f'<path d="{d}" fill="#fffbe6"/></g>')


def lamp(cx, cy, r, on):
    out = ""
    if on:
        out += f'<circle cx="{cx}" cy="{cy}" r="{r * 3.2:.2f}" fill="url(#lampHalo)"/>'
    out += f'<circle cx="{cx}" cy="{cy}" r="{r + 1.4:.2f}" fill="#4a2600"/>'
    out += f'<circle cx="{cx}" cy="{cy}" r="{r:.2f}" fill="url(#{"lampOn" if on else "lampOff"})"/>'
    out += f'<circle cx="{cx - r * 0.35:.2f}" cy="{cy - r * 0.4:.2f}" r="{r * 0.28:.2f}" fill="#fff" opacity="{0.95 if on else 0.35}"/>'
    return out


def write_all():
    os.makedirs(OUT, exist_ok=True)
    for fn in list(globals().values()):
        if callable(fn) and getattr(fn, "__name__", "").startswith("art_"):
            fn()


# ====================================================================== art
def art_bg():
    W, H = 640, 1136
    defs = """
<linearGradient id="bodyH" x1="0" y1="0" x2="1" y2="0">
  <stop offset="0" stop-color="#2c0004"/><stop offset="0.08" stop-color="#5c0410"/>
  <stop offset="0.3" stop-color="#8e0c1a"/><stop offset="0.5" stop-color="#a3121f"/>
  <stop offset="0.7" stop-color="#8e0c1a"/><stop offset="0.92" stop-color="#5c0410"/>
  <stop offset="1" stop-color="#2c0004"/></linearGradient>
<linearGradient id="capV" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#1e0003"/><stop offset="1" stop-color="#4a0309"/></linearGradient>
<radialGradient id="burst" cx="0.5" cy="0.5" r="0.6">
  <stop offset="0" stop-color="#d8182a"/><stop offset="0.45" stop-color="#7a0612"/>
  <stop offset="1" stop-color="#220003"/></radialGradient>
<radialGradient id="logoGlow" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#ffcf40" stop-opacity="0.55"/>
  <stop offset="0.6" stop-color="#ff7a00" stop-opacity="0.18"/>
  <stop offset="1" stop-color="#ff5000" stop-opacity="0"/></radialGradient>
<linearGradient id="baseV" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#3a0207"/><stop offset="1" stop-color="#160002"/></linearGradient>
<filter id="glow8" x="-30%" y="-60%" width="160%" height="220%"><feGaussianBlur stdDeviation="7"/></filter>
<filter id="glow3" x="-30%" y="-60%" width="160%" height="220%"><feGaussianBlur stdDeviation="2.5"/></filter>
<clipPath id="panelClip"><rect x="50" y="112" width="540" height="346" rx="16"/></clipPath>
"""
    b = []
    # cabinet body: horizontal gradient only, so any vertical stretch is invisible
    b.append(f'<rect width="{W}" height="{H}" fill="url(#bodyH)"/>')
    # top cap (calm, settings button sits at the right)
    b.append('<rect x="0" y="0" width="640" height="92" fill="url(#capV)"/>')
    b.append('<rect x="4" y="86" width="632" height="8" fill="url(#gold)"/>')
    # central crest on the cap
    b.append('<path d="M236,88 Q240,40 320,30 Q400,40 404,88 Z" fill="#3a0207" stroke="url(#gold)" stroke-width="4"/>')
    b.append('<path d="M262,88 Q268,54 320,48 Q372,54 378,88" fill="none" stroke="#c98a0b" stroke-width="1.5" opacity="0.8"/>')
    b.append(f'<path d="{star_path(320, 66, 15, 6.5)}" fill="url(#goldText)" stroke="#6e3f00" stroke-width="1.2"/>')
    for x in (284, 356):
        b.append(f'<path d="{star_path(x, 74, 8, 3.5)}" fill="url(#goldText)" stroke="#6e3f00" stroke-width="0.8"/>')
    # marquee frame
    b.append('<rect x="30" y="98" width="580" height="374" rx="28" fill="#1b0003"/>')
    b.append('<rect x="34" y="102" width="572" height="366" rx="26" fill="none" stroke="url(#gold)" stroke-width="10"/>')
    b.append('<rect x="50" y="112" width="540" height="346" rx="16" fill="url(#burst)"/>')
    # sunburst rays
    rays = []
    cx, cy = 320, 285
    for i in range(36):
        a0 = math.radians(i * 10)
        a1 = math.radians(i * 10 + 5)
        R = 600
        rays.append(f"M{cx},{cy} L{cx + R * math.cos(a0):.1f},{cy + R * math.sin(a0):.1f} "
                    f"L{cx + R * math.cos(a1):.1f},{cy + R * math.sin(a1):.1f} Z")
    b.append(f'<g clip-path="url(#panelClip)"><path d="{" ".join(rays)}" fill="#ffb0a0" opacity="0.07"/>'
             f'<ellipse cx="320" cy="285" rx="300" ry="150" fill="url(#logoGlow)"/></g>')
    b.append('<rect x="50" y="112" width="540" height="346" rx="16" fill="none" stroke="#ffd94f" stroke-width="1.5" opacity="0.7"/>')
    b.append('<rect x="44" y="108" width="552" height="354" rx="20" fill="none" stroke="#5a2a00" stroke-width="3"/>')
    # chasing lamps on the frame (alternate lit/dim: a frozen moment of the chase)
    lamps = []
    x0, y0, x1, y1 = 39, 107, 601, 463
    step_x = (x1 - x0) / 18
    step_y = (y1 - y0) / 11
    k = 0
    pts = []
    for i in range(19):
        pts.append((x0 + i * step_x, y0))
    for j in range(1, 12):
        pts.append((x1, y0 + j * step_y))
    for i in range(17, -1, -1):
        pts.append((x0 + i * step_x, y1))
    for j in range(10, 0, -1):
        pts.append((x0, y0 + j * step_y))
    for (px, py) in pts:
        lamps.append(lamp(round(px, 1), round(py, 1), 5.2, k % 3 != 2))
        k += 1
    b.append("".join(lamps))
    # logo
    logo = 'x="320" y="318" text-anchor="middle" font-size="112" letter-spacing="1" ' + FONT
    b.append(f'<text {logo} fill="#ff9a00" filter="url(#glow8)" opacity="0.9">VELMORA</text>')
    b.append(f'<text {logo} fill="#2a0003" stroke="#2a0003" stroke-width="16" stroke-linejoin="round" transform="translate(0,6)">VELMORA</text>')
    b.append(f'<text {logo} fill="#5c2a00" stroke="#3a0005" stroke-width="12" stroke-linejoin="round" transform="translate(0,3)">VELMORA</text>')
    b.append(f'<text {logo} fill="url(#goldText)" stroke="#fff4c0" stroke-width="2.5" stroke-linejoin="round">VELMORA</text>')
    b.append(f'<text {logo} fill="url(#goldText)">VELMORA</text>')
    # shine across the upper half of the letters
    b.append('<clipPath id="logoClip"><text ' + logo + '>VELMORA</text></clipPath>')
    b.append('<rect x="40" y="226" width="560" height="44" fill="#ffffff" opacity="0.28" clip-path="url(#logoClip)"/>')
    # ribbon under the logo
    b.append('<path d="M150,352 L490,352 L506,372 L490,392 L150,392 L134,372 Z" fill="#7a0410" stroke="url(#gold)" stroke-width="3"/>')
    b.append('<path d="M154,356 L486,356 L500,372 L486,388 L154,388 L140,372 Z" fill="none" stroke="#ffd94f" stroke-width="0.8" opacity="0.6"/>')
    b.append(f'<text x="320" y="381" text-anchor="middle" font-size="25" letter-spacing="5" fill="#fff3c4" {FONT}>CLASSIC  SLOTS</text>')
    for x in (170, 470):
        b.append(f'<path d="{star_path(x, 372, 9, 4)}" fill="url(#goldText)"/>')
    # three sevens badge above the logo
    b.append(f'<text x="320" y="196" text-anchor="middle" font-size="40" letter-spacing="6" fill="#ff3030" stroke="#ffd94f" stroke-width="2" paint-order="stroke" {FONT} filter="url(#drop)">777</text>')
    for x, y, r in ((120, 170, 9), (528, 186, 7), (96, 420, 6), (548, 420, 8), (218, 158, 5), (430, 160, 6)):
        b.append(sparkle(x, y, r, 0.9))
    # marquee bottom trim (ends above y=500 so the body band below is uniform)
    b.append('<rect x="0" y="476" width="640" height="6" fill="#1b0003"/>')
    b.append('<rect x="4" y="480" width="632" height="14" fill="url(#gold)"/>')
    b.append('<rect x="0" y="494" width="640" height="3" fill="#2a0004" opacity="0.8"/>')
    # side rails, full height
    for x in (4, 620):
        b.append(f'<rect x="{x}" y="0" width="16" height="{H}" fill="url(#goldH)"/>')
        b.append(f'<rect x="{x + 16 if x < 320 else x - 3}" y="0" width="3" height="{H}" fill="#1b0003" opacity="0.7"/>')
    for x in (28, 611):
        b.append(f'<rect x="{x}" y="94" width="1.5" height="{H - 94}" fill="#ffd94f" opacity="0.55"/>')
    # base (bottom 150): gold trim, then dark kick plate
    b.append('<rect x="0" y="988" width="640" height="148" fill="url(#baseV)"/>')
    b.append('<rect x="4" y="986" width="632" height="7" fill="url(#gold)"/>')
    b.append('<rect x="4" y="1126" width="632" height="10" fill="url(#gold)"/>')
    for x in (4, 620):
        b.append(f'<rect x="{x}" y="986" width="16" height="150" fill="url(#goldH)"/>')
    svg("bg", W, H, "\n".join(b), defs)


def art_bg_wing():
    """The cabinet beside the machine on screens wider than it: horizontally uniform, with the
    machine's bands at the same heights, so that drawn sliced like "bg" (top 500, bottom 150) and
    as high, its rails run on from the machine's."""
    W, H = 64, 1136
    defs = """
<linearGradient id="capV" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#1e0003"/><stop offset="1" stop-color="#4a0309"/></linearGradient>
<linearGradient id="wingV" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#3a0309"/><stop offset="0.5" stop-color="#2c0004"/>
  <stop offset="1" stop-color="#3a0309"/></linearGradient>
<linearGradient id="baseV" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#3a0207"/><stop offset="1" stop-color="#160002"/></linearGradient>
"""
    b = [f'<rect width="{W}" height="{H}" fill="#2c0004"/>',
         f'<rect y="94" width="{W}" height="382" fill="url(#wingV)"/>',
         f'<rect width="{W}" height="92" fill="url(#capV)"/>',
         f'<rect y="86" width="{W}" height="8" fill="url(#gold)"/>',
         f'<rect y="476" width="{W}" height="6" fill="#1b0003"/>',
         f'<rect y="480" width="{W}" height="14" fill="url(#gold)"/>',
         f'<rect y="494" width="{W}" height="3" fill="#2a0004" opacity="0.8"/>',
         f'<rect y="988" width="{W}" height="148" fill="url(#baseV)"/>',
         f'<rect y="986" width="{W}" height="7" fill="url(#gold)"/>',
         f'<rect y="1126" width="{W}" height="10" fill="url(#gold)"/>']
    svg("bg_wing", W, H, "\n".join(b), defs)


def art_bg_top():
    """The cabinet's crown above the machine on screens taller than it: dark lacquer ending in a
    gold rail on the machine's top edge; drawn sliced, only its upper part stretches."""
    W, H = 64, 128
    defs = """
<linearGradient id="crownV" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#120002"/><stop offset="1" stop-color="#2a0206"/></linearGradient>
"""
    b = [f'<rect width="{W}" height="{H}" fill="url(#crownV)"/>',
         f'<rect y="112" width="{W}" height="2" fill="#4a0309"/>',
         f'<rect y="114" width="{W}" height="10" fill="url(#gold)"/>',
         f'<rect y="124" width="{W}" height="4" fill="#1b0003"/>']
    svg("bg_top", W, H, "\n".join(b), defs)


def art_pattern():
    defs = """<linearGradient id="pbg" x1="0" y1="0" x2="1" y2="1">
  <stop offset="0" stop-color="#3a0309"/><stop offset="1" stop-color="#3a0309"/></linearGradient>"""
    b = ['<rect width="128" height="128" fill="#34030a"/>']
    # lattice lines (diagonals hit the corners, so the tile is seamless)
    b.append('<path d="M0,64 L64,0 L128,64 L64,128 Z" fill="#3f050d"/>')
    b.append('<path d="M0,0 L128,128 M128,0 L0,128" stroke="#5a0a16" stroke-width="1.2" fill="none"/>')
    b.append('<path d="M0,64 L64,0 L128,64 L64,128 Z" fill="none" stroke="#4d0812" stroke-width="1"/>')
    # damask motif: a small fleur in each diamond centre and on the corners
    def fleur(cx, cy, s):
        return (f'<g transform="translate({cx},{cy}) scale({s})" fill="#520a15">'
                '<path d="M0,-22 C8,-12 8,-4 0,4 C-8,-4 -8,-12 0,-22 Z"/>'
                '<path d="M0,4 C10,-6 22,-2 20,8 C14,4 8,6 0,14 C-8,6 -14,4 -20,8 C-22,-2 -10,-6 0,4 Z"/>'
                '<path d="M0,10 C4,14 4,18 0,22 C-4,18 -4,14 0,10 Z"/>'
                '<circle cx="0" cy="-4" r="2" fill="#6a1020"/></g>')
    b.append(fleur(64, 64, 0.9))
    for (x, y) in ((0, 0), (128, 0), (0, 128), (128, 128)):
        b.append(fleur(x, y, 0.9))
    for (x, y) in ((64, 0), (0, 64), (128, 64), (64, 128)):
        b.append(f'<circle cx="{x}" cy="{y}" r="2.2" fill="#5e0c18"/>')
    svg("pattern", 128, 128, "\n".join(b), defs)


def art_reelBox():
    # 160 x 160, sliced with 36 on every side
    defs = """
<linearGradient id="chrome" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ffffff"/><stop offset="0.45" stop-color="#b8b8c4"/>
  <stop offset="0.55" stop-color="#6f6f7e"/><stop offset="1" stop-color="#e8e8f0"/></linearGradient>
"""
    b = []
    b.append('<rect x="1" y="1" width="158" height="158" rx="22" fill="#2a0004"/>')
    b.append('<rect x="3" y="3" width="154" height="154" rx="20" fill="none" stroke="url(#gold)" stroke-width="6"/>')
    b.append('<rect x="6" y="6" width="148" height="148" rx="17" fill="none" stroke="#fff4c0" stroke-width="0.8" opacity="0.8"/>')
    b.append('<rect x="10" y="10" width="140" height="140" rx="14" fill="#5a0a12"/>')
    b.append('<rect x="12" y="12" width="136" height="136" rx="12" fill="none" stroke="url(#chrome)" stroke-width="5"/>')
    b.append('<rect x="16" y="16" width="128" height="128" rx="9" fill="none" stroke="#8a5200" stroke-width="1.5"/>')
    b.append('<rect x="19" y="19" width="122" height="122" rx="8" fill="#0c0002"/>')
    # inner bevel shadow
    b.append('<rect x="19" y="19" width="122" height="122" rx="8" fill="none" stroke="#000" stroke-width="4" opacity="0.6"/>')
    b.append('<rect x="19" y="19" width="122" height="122" rx="8" fill="none" stroke="#ffd94f" stroke-width="0.8" opacity="0.5"/>')
    # corner rivets (corners are never stretched)
    for (x, y) in ((7.5, 7.5), (152.5, 7.5), (7.5, 152.5), (152.5, 152.5)):
        b.append(f'<circle cx="{x}" cy="{y}" r="3.2" fill="url(#gold)" stroke="#5a3000" stroke-width="0.8"/>'
                 f'<circle cx="{x - 0.8}" cy="{y - 0.9}" r="1" fill="#fff"/>')
    svg("reelBox", 160, 160, "\n".join(b), defs)


def art_reel():
    defs = """
<linearGradient id="cyl" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#5e5446"/><stop offset="0.1" stop-color="#a89c86"/>
  <stop offset="0.26" stop-color="#e9e2d0"/><stop offset="0.42" stop-color="#fffdf5"/>
  <stop offset="0.58" stop-color="#fffdf5"/><stop offset="0.74" stop-color="#e9e2d0"/>
  <stop offset="0.9" stop-color="#a89c86"/><stop offset="1" stop-color="#5e5446"/></linearGradient>
<linearGradient id="sides" x1="0" y1="0" x2="1" y2="0">
  <stop offset="0" stop-color="#000" stop-opacity="0.28"/><stop offset="0.08" stop-color="#000" stop-opacity="0"/>
  <stop offset="0.92" stop-color="#000" stop-opacity="0"/><stop offset="1" stop-color="#000" stop-opacity="0.28"/></linearGradient>
"""
    b = ['<rect width="190" height="270" fill="url(#cyl)"/>',
         '<rect width="190" height="270" fill="url(#sides)"/>',
         '<rect x="0" y="0" width="2" height="270" fill="#3a2a10" opacity="0.5"/>',
         '<rect x="188" y="0" width="2" height="270" fill="#3a2a10" opacity="0.5"/>']
    svg("reel", 190, 270, "\n".join(b), defs)


def art_reel_cover():
    defs = """
<linearGradient id="shade" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#000" stop-opacity="0.85"/><stop offset="0.12" stop-color="#000" stop-opacity="0.45"/>
  <stop offset="0.3" stop-color="#000" stop-opacity="0.08"/><stop offset="0.34" stop-color="#000" stop-opacity="0"/>
  <stop offset="0.66" stop-color="#000" stop-opacity="0"/><stop offset="0.7" stop-color="#000" stop-opacity="0.08"/>
  <stop offset="0.88" stop-color="#000" stop-opacity="0.45"/><stop offset="1" stop-color="#000" stop-opacity="0.85"/></linearGradient>
<linearGradient id="streak" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#fff" stop-opacity="0"/><stop offset="0.5" stop-color="#fff" stop-opacity="0.22"/>
  <stop offset="1" stop-color="#fff" stop-opacity="0"/></linearGradient>
<linearGradient id="edge" x1="0" y1="0" x2="1" y2="0">
  <stop offset="0" stop-color="#000" stop-opacity="0.35"/><stop offset="0.06" stop-color="#000" stop-opacity="0"/>
  <stop offset="0.94" stop-color="#000" stop-opacity="0"/><stop offset="1" stop-color="#000" stop-opacity="0.35"/></linearGradient>
"""
    b = ['<rect width="190" height="270" fill="url(#shade)"/>',
         '<rect width="190" height="270" fill="url(#edge)"/>',
         '<rect x="0" y="52" width="190" height="22" fill="url(#streak)"/>',
         '<rect x="0" y="206" width="190" height="8" fill="url(#streak)" opacity="0.5"/>']
    svg("reel_cover", 190, 270, "\n".join(b), defs)


def art_reel_cover_on():
    defs = """
<filter id="bloom" x="-10%" y="-10%" width="120%" height="120%"><feGaussianBlur stdDeviation="6"/></filter>
<filter id="bloom2" x="-10%" y="-10%" width="120%" height="120%"><feGaussianBlur stdDeviation="2"/></filter>
<linearGradient id="warm" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ffcf40" stop-opacity="0.35"/><stop offset="0.3" stop-color="#ffcf40" stop-opacity="0"/>
  <stop offset="0.7" stop-color="#ffcf40" stop-opacity="0"/><stop offset="1" stop-color="#ffcf40" stop-opacity="0.35"/></linearGradient>
"""
    b = ['<rect width="190" height="270" fill="url(#warm)"/>',
         '<rect x="6" y="6" width="178" height="258" rx="10" fill="none" stroke="#ffb000" stroke-width="14" filter="url(#bloom)"/>',
         '<rect x="4" y="4" width="182" height="262" rx="9" fill="none" stroke="#ffe680" stroke-width="4" filter="url(#bloom2)"/>',
         '<rect x="3" y="3" width="184" height="264" rx="9" fill="none" stroke="#fffbe0" stroke-width="1.6"/>']
    for (x, y) in ((11, 11), (179, 11), (11, 259), (179, 259)):
        b.append(sparkle(x, y, 10, 1))
    svg("reel_cover_on", 190, 270, "\n".join(b), defs)


def art_line_0():
    defs = """
<linearGradient id="lineV" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ff8080"/><stop offset="0.5" stop-color="#e00010"/><stop offset="1" stop-color="#7a0008"/></linearGradient>
<filter id="lg" x="-5%" y="-100%" width="110%" height="300%"><feGaussianBlur stdDeviation="1.5"/></filter>
"""
    # The line is faint across the middle of each reel window (10..200, 210..400, 410..600), so a
    # symbol's lettering on the payline stays readable; it is solid in the gutters and at the ends.
    stops = ['<stop offset="0" stop-color="#fff"/>']
    for x0 in (10, 210, 410):
        for x, o in ((x0 + 30, 1), (x0 + 65, 0.18), (x0 + 125, 0.18), (x0 + 160, 1)):
            stops.append(f'<stop offset="{x / 610:.4f}" stop-color="#fff" stop-opacity="{o}"/>')
    stops.append('<stop offset="1" stop-color="#fff"/>')
    defs += ('<linearGradient id="fadeH" x1="0" y1="0" x2="1" y2="0">' + "".join(stops) +
             '</linearGradient><mask id="fade" maskUnits="userSpaceOnUse" x="0" y="0" width="610" height="24">'
             '<rect width="610" height="24" fill="url(#fadeH)"/></mask>')
    b = ['<g mask="url(#fade)">',
         '<rect x="14" y="10" width="582" height="4" fill="#ff4030" opacity="0.55" filter="url(#lg)"/>',
         '<rect x="14" y="10.25" width="582" height="3.5" fill="url(#lineV)"/>',
         '<rect x="14" y="9.5" width="582" height="0.9" fill="#ffd94f"/>',
         '<rect x="14" y="13.6" width="582" height="0.9" fill="#c98a0b"/>', '</g>']
    # arrow markers pointing inwards at both ends
    b.append('<path d="M1,2 L19,12 L1,22 Z" fill="#e00010" stroke="url(#gold)" stroke-width="2" stroke-linejoin="round"/>')
    b.append('<path d="M609,2 L591,12 L609,22 Z" fill="#e00010" stroke="url(#gold)" stroke-width="2" stroke-linejoin="round"/>')
    b.append('<path d="M4,6 L12,12 L4,12 Z" fill="#ff9a90" opacity="0.7"/>')
    b.append('<path d="M606,6 L598,12 L606,12 Z" fill="#ff9a90" opacity="0.7"/>')
    svg("line_0", 610, 24, "\n".join(b), defs)


# ------------------------------------------------------------------ symbols
SW, SH = 150, 80


def gem(cx, cy, s, idg):
    """Brilliant-cut gem centred at (cx, cy), unit size 44 x 42, scaled by s."""
    return f"""<g transform="translate({cx},{cy}) scale({s})">
  <path d="M-24,-7 L-13,-19 L13,-19 L24,-7 L0,23 Z" fill="#0a2a6a" transform="translate(0,1.5)" opacity="0.55"/>
  <path d="M-24,-7 L-13,-19 L13,-19 L24,-7 L0,23 Z" fill="url(#{idg})" stroke="#0b2f7a" stroke-width="1.6" stroke-linejoin="round"/>
  <path d="M-24,-7 L24,-7" stroke="#ffffff" stroke-width="1" opacity="0.9"/>
  <path d="M-13,-19 L-7,-7 L0,-19 L7,-7 L13,-19" fill="none" stroke="#ffffff" stroke-width="0.9" opacity="0.85"/>
  <path d="M-7,-7 L0,23 L7,-7" fill="none" stroke="#1d4fb0" stroke-width="0.9" opacity="0.8"/>
  <path d="M-24,-7 L-7,-7 L0,23 Z" fill="#ffffff" opacity="0.22"/>
  <path d="M-13,-19 L0,-19 L-7,-7 Z" fill="#ffffff" opacity="0.7"/>
  <path d="M7,-7 L24,-7 L0,23 Z" fill="#0b2f7a" opacity="0.25"/>
</g>"""


def art_item_1():
    defs = """<linearGradient id="gemG" x1="0" y1="0" x2="0.4" y2="1">
  <stop offset="0" stop-color="#f4fbff"/><stop offset="0.35" stop-color="#9fd8ff"/>
  <stop offset="0.7" stop-color="#3c8cf0"/><stop offset="1" stop-color="#1a4fc0"/></linearGradient>"""
    b = [gem(34, 44, 1.0, "gemG"), gem(116, 44, 1.0, "gemG"), gem(75, 38, 1.38, "gemG"),
         sparkle(90, 14, 7), sparkle(22, 30, 5), sparkle(130, 56, 4.5)]
    svg("item_1", SW, SH, "\n".join(b), defs)


SEVEN = "M40,5 H112 V20 C96,36 86,52 82,76 H56 C60,52 72,36 86,22 H58 V31 H40 Z"


def art_item_2():
    defs = """<linearGradient id="red7" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ff6a5a"/><stop offset="0.3" stop-color="#f01020"/>
  <stop offset="0.75" stop-color="#b0000c"/><stop offset="1" stop-color="#6a0006"/></linearGradient>
<clipPath id="c7"><path d="%s"/></clipPath>""" % SEVEN
    b = ['<g transform="translate(75,41) scale(0.86) translate(-76,-40.5)">', f'<path d="{SEVEN}" transform="translate(2,3)" fill="#2a0002" opacity="0.45" stroke="#2a0002" stroke-width="8" stroke-linejoin="round"/>',
         f'<path d="{SEVEN}" fill="#3a0004" stroke="#3a0004" stroke-width="9" stroke-linejoin="round"/>',
         f'<path d="{SEVEN}" fill="url(#red7)" stroke="url(#gold)" stroke-width="4.5" stroke-linejoin="round"/>',
         f'<g clip-path="url(#c7)"><path d="M36,4 H116 V11 C90,12 70,14 36,15 Z" fill="#fff" opacity="0.45"/></g>',
         '<path d="M62,70 C64,54 72,40 82,30" fill="none" stroke="#ffb0a0" stroke-width="2" stroke-linecap="round" opacity="0.55"/>',
         '</g>', sparkle(112, 10, 6)]
    svg("item_2", SW, SH, "\n".join(b), defs)


def bar_plate(cx, cy, w, h, fs):
    x, y = cx - w / 2, cy - h / 2
    return f"""<g>
  <rect x="{x + 1.5}" y="{y + 2}" width="{w}" height="{h}" rx="{h * 0.28}" fill="#000" opacity="0.35"/>
  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{h * 0.28}" fill="url(#gold)"/>
  <rect x="{x + 2.2}" y="{y + 2.2}" width="{w - 4.4}" height="{h - 4.4}" rx="{h * 0.2}" fill="url(#lacquer)"/>
  <rect x="{x + 4}" y="{y + 3.2}" width="{w - 8}" height="{(h - 6.4) * 0.42}" rx="{h * 0.14}" fill="#fff" opacity="0.16"/>
  <text x="{cx}" y="{cy + fs * 0.36}" text-anchor="middle" font-size="{fs}" letter-spacing="{fs * 0.16}" {FONT}
        fill="url(#barText)" stroke="#3a0004" stroke-width="{fs * 0.05}" paint-order="stroke">BAR</text>
</g>"""


BAR_DEFS = """<linearGradient id="lacquer" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#3a3a44"/><stop offset="0.5" stop-color="#101014"/><stop offset="1" stop-color="#000"/></linearGradient>
<linearGradient id="barText" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ffffff"/><stop offset="0.6" stop-color="#fff1c0"/><stop offset="1" stop-color="#ffc640"/></linearGradient>"""


def art_item_3():
    b = [bar_plate(75, 15, 118, 22, 16.5), bar_plate(75, 40, 118, 22, 16.5), bar_plate(75, 65, 118, 22, 16.5)]
    svg("item_3", SW, SH, "\n".join(b), BAR_DEFS)


def art_item_4():
    b = [bar_plate(75, 22, 126, 30, 22), bar_plate(75, 58, 126, 30, 22)]
    svg("item_4", SW, SH, "\n".join(b), BAR_DEFS)


def art_item_5():
    b = [bar_plate(75, 40, 134, 42, 31)]
    svg("item_5", SW, SH, "\n".join(b), BAR_DEFS)


def cherries(ox=0, oy=0, s=1.0):
    return f"""<g transform="translate({ox},{oy}) scale({s})">
  <path d="M56,50 C60,30 72,16 90,8 M96,54 C94,36 92,22 90,8" fill="none" stroke="#2d5a12" stroke-width="5" stroke-linecap="round"/>
  <path d="M56,50 C60,30 72,16 90,8 M96,54 C94,36 92,22 90,8" fill="none" stroke="#7cc43a" stroke-width="2.4" stroke-linecap="round"/>
  <path d="M90,8 C100,0 116,2 122,10 C112,18 98,18 90,8 Z" fill="url(#leaf)" stroke="#24500e" stroke-width="1.4"/>
  <path d="M92,8 C102,8 110,9 120,10" fill="none" stroke="#c8f080" stroke-width="0.9"/>
  <circle cx="56" cy="56" r="19" fill="#2a0002" opacity="0.4" transform="translate(1.5,2)"/>
  <circle cx="96" cy="58" r="19" fill="#2a0002" opacity="0.4" transform="translate(1.5,2)"/>
  <circle cx="56" cy="56" r="19" fill="url(#cherryR)" stroke="#4a0004" stroke-width="1.6"/>
  <circle cx="96" cy="58" r="19" fill="url(#cherryR)" stroke="#4a0004" stroke-width="1.6"/>
  <ellipse cx="49" cy="48" rx="6" ry="4" fill="#fff" opacity="0.85" transform="rotate(-30 49 48)"/>
  <ellipse cx="89" cy="50" rx="6" ry="4" fill="#fff" opacity="0.85" transform="rotate(-30 89 50)"/>
  <circle cx="62" cy="64" r="2" fill="#fff" opacity="0.35"/><circle cx="102" cy="66" r="2" fill="#fff" opacity="0.35"/>
</g>"""


CHERRY_DEFS = """<radialGradient id="cherryR" cx="0.35" cy="0.3" r="0.75">
  <stop offset="0" stop-color="#ff8a7a"/><stop offset="0.3" stop-color="#f0101e"/>
  <stop offset="0.8" stop-color="#9a0010"/><stop offset="1" stop-color="#5a0008"/></radialGradient>
<linearGradient id="leaf" x1="0" y1="0" x2="1" y2="1">
  <stop offset="0" stop-color="#a8e060"/><stop offset="1" stop-color="#2f7a18"/></linearGradient>"""


def art_item_6():
    svg("item_6", SW, SH, cherries(2.3, 5, 0.92), CHERRY_DEFS)


def art_items_on():
    defs = """<filter id="lit" x="-10%" y="-15%" width="120%" height="130%" color-interpolation-filters="sRGB">
  <feComponentTransfer in="SourceGraphic" result="bright">
    <feFuncR type="linear" slope="1.25" intercept="0.12"/><feFuncG type="linear" slope="1.25" intercept="0.12"/>
    <feFuncB type="linear" slope="1.2" intercept="0.08"/></feComponentTransfer>
  <feMorphology in="SourceAlpha" operator="dilate" radius="1.5" result="fat"/>
  <feGaussianBlur in="fat" stdDeviation="4" result="blur"/>
  <feFlood flood-color="#ffe060"/><feComposite in2="blur" operator="in" result="halo"/>
  <feGaussianBlur in="SourceAlpha" stdDeviation="1.2" result="b2"/>
  <feFlood flood-color="#ffffff"/><feComposite in2="b2" operator="in" result="rim"/>
  <feMerge><feMergeNode in="halo"/><feMergeNode in="halo"/><feMergeNode in="rim"/><feMergeNode in="bright"/></feMerge>
</filter>"""
    for i in range(1, 7):
        b = [f'<image href="item_{i}.svg" x="0" y="0" width="{SW}" height="{SH}" filter="url(#lit)"/>',
             sparkle(14, 12, 6), sparkle(138, 66, 5)]
        svg(f"item_{i}_on", SW, SH, "\n".join(b), defs)


def art_number_bg():
    defs = """<linearGradient id="lcd" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#000"/><stop offset="0.5" stop-color="#140204"/><stop offset="1" stop-color="#220408"/></linearGradient>"""
    b = ['<rect x="0.5" y="0.5" width="59" height="54" rx="10" fill="url(#gold)"/>',
         '<rect x="2.5" y="2.5" width="55" height="50" rx="8.5" fill="#5a3000"/>',
         '<rect x="3.5" y="3.5" width="53" height="48" rx="8" fill="url(#lcd)"/>',
         '<rect x="3.5" y="3.5" width="53" height="48" rx="8" fill="none" stroke="#000" stroke-width="2.5" opacity="0.8"/>',
         '<rect x="6" y="6" width="48" height="9" rx="4" fill="#fff" opacity="0.05"/>',
         '<rect x="1.2" y="1.2" width="57.6" height="52.6" rx="9.6" fill="none" stroke="#fff4c0" stroke-width="0.6" opacity="0.8"/>']
    svg("number_bg", 60, 55, "\n".join(b), defs)


# ------------------------------------------------------------------ buttons
CAPS = {
    "green": ("#b4ff9a", "#2ccf3c", "#0b7a1c", "#053a0c"),
    "red": ("#ff9a8a", "#e8182a", "#8a0010", "#420004"),
    "blue": ("#a8dcff", "#2a86f0", "#0c3c9a", "#061c50"),
    "gray": ("#f0f0f4", "#9a9aa6", "#55555f", "#26262c"),
}
# lit (pressed) caps: same hue, brighter and warmer, still saturated
LIT = {
    "green": ("#e8ffb0", "#5cf04a", "#189a26"),
    "red": ("#ffc0a0", "#ff3a3a", "#b00818"),
    "blue": ("#d8f0ff", "#4aa8ff", "#1450c0"),
}


def cap_defs(color, lit):
    t, m, d, _ = CAPS[color]
    if lit:
        t, m, d = LIT[color]
    return f"""<linearGradient id="cap" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{t}"/><stop offset="0.45" stop-color="{m}"/><stop offset="1" stop-color="{d}"/></linearGradient>
<radialGradient id="capLit" cx="0.5" cy="0.55" r="0.6">
  <stop offset="0" stop-color="#fff6c0" stop-opacity="{0.35 if lit else 0}"/>
  <stop offset="1" stop-color="#fffbe0" stop-opacity="0"/></radialGradient>
<filter id="lblGlow" x="-30%" y="-40%" width="160%" height="180%"><feGaussianBlur stdDeviation="{3 if lit else 0.01}"/></filter>"""


def push_button(name, w, h, color, label, pressed):
    """Round-cornered casino push button. label(cx, cy) returns SVG markup."""
    skirt = CAPS[color][3]
    dy = 4 if pressed else 0
    cap_h = h - 20
    body = [
        f'<rect x="1" y="3" width="{w - 2}" height="{h - 4}" rx="18" fill="#000" opacity="0.45"/>',
        f'<rect x="1" y="1" width="{w - 2}" height="{h - 4}" rx="18" fill="url(#gold)"/>',
        f'<rect x="1.6" y="1.6" width="{w - 3.2}" height="{h - 5.2}" rx="17.4" fill="none" stroke="#fff4c0" stroke-width="0.8" opacity="0.9"/>',
        f'<rect x="5" y="5" width="{w - 10}" height="{h - 12}" rx="14" fill="#1a0003"/>',
        # skirt (button thickness): tall when up, thin when pushed in
        f'<rect x="8" y="{8 + dy}" width="{w - 16}" height="{cap_h + (2 if pressed else 6)}" rx="12" fill="{skirt}"/>',
        f'<rect x="8" y="{8 + dy}" width="{w - 16}" height="{cap_h}" rx="12" fill="url(#cap)"/>',
        f'<rect x="8" y="{8 + dy}" width="{w - 16}" height="{cap_h}" rx="12" fill="url(#capLit)"/>',
        f'<rect x="12" y="{10 + dy}" width="{w - 24}" height="{cap_h * 0.42}" rx="9" fill="url(#gloss)" opacity="{0.8 if pressed else 0.65}"/>',
        f'<rect x="8.5" y="{8.5 + dy}" width="{w - 17}" height="{cap_h - 1}" rx="11.5" fill="none" stroke="#ffffff" stroke-width="0.8" opacity="0.5"/>',
    ]
    if pressed:
        body.append(f'<rect x="5" y="5" width="{w - 10}" height="{h - 12}" rx="14" fill="none" stroke="#000" stroke-width="3" opacity="0.55"/>')
        body.append(f'<rect x="9" y="{9 + dy}" width="{w - 18}" height="{cap_h - 2}" rx="11" fill="none" stroke="#fff2a0" stroke-width="2.4" opacity="0.85" filter="url(#lblGlow)"/>')
    cx, cy = w / 2, 8 + dy + cap_h / 2
    if pressed:
        body.append(f'<g filter="url(#lblGlow)" opacity="0.9">{label(cx, cy)}</g>')
    body.append(label(cx, cy))
    svg(name, w, h, "\n".join(body), cap_defs(color, pressed))


def txt(cx, y, size, s, fill="#ffffff", stroke="#2a0004", sw=None, ls=0.5):
    sw = size * 0.14 if sw is None else sw
    return (f'<text x="{cx}" y="{y}" text-anchor="middle" font-size="{size}" letter-spacing="{ls}" {FONT} '
            f'fill="{fill}" stroke="{stroke}" stroke-width="{sw:.2f}" stroke-linejoin="round" paint-order="stroke">{s}</text>')


def lbl_spin(cx, cy):
    return txt(cx, cy + 12, 33, "SPIN", ls=1.5)


def lbl_betmax(cx, cy):
    return txt(cx, cy - 2, 22, "MAX", "#fff2b0") + txt(cx, cy + 19, 19, "BET")


def lbl_betone(cx, cy):
    return txt(cx, cy - 3, 19, "BET") + txt(cx, cy + 19, 22, "ONE", "#fff2b0")


def trophy(cx, cy, s):
    return f"""<g transform="translate({cx},{cy}) scale({s})" stroke-linejoin="round">
  <path d="M-13,-16 C-26,-16 -26,2 -8,4 M13,-16 C26,-16 26,2 8,4" fill="none" stroke="#3a0004" stroke-width="6"/>
  <path d="M-13,-16 C-26,-16 -26,2 -8,4 M13,-16 C26,-16 26,2 8,4" fill="none" stroke="url(#gold)" stroke-width="3"/>
  <path d="M-15,-20 H15 V-8 C15,4 8,9 3,10 V16 H9 V22 H-9 V16 H-3 V10 C-8,9 -15,4 -15,-8 Z"
        fill="url(#goldText)" stroke="#3a0004" stroke-width="2"/>
  <path d="M-11,-17 H-6 V-6 C-6,0 -8,2 -10,1 C-11,-2 -11,-8 -11,-17 Z" fill="#fff" opacity="0.55"/>
  <rect x="-13" y="20" width="26" height="6" rx="1.5" fill="url(#gold)" stroke="#3a0004" stroke-width="1.6"/>
  <path d="{star_path(0, -9, 6, 2.6)}" fill="#c41020"/>
</g>"""


def lbl_leader(cx, cy):
    return trophy(cx, cy - 1, 1.05)


def coin(cx, cy, r):
    return (f'<g><ellipse cx="{cx}" cy="{cy + r * 0.25}" rx="{r}" ry="{r * 0.42}" fill="#7a4600" stroke="#3a1c00" stroke-width="1"/>'
            f'<ellipse cx="{cx}" cy="{cy}" rx="{r}" ry="{r * 0.42}" fill="url(#goldText)" stroke="#5a3000" stroke-width="1"/>'
            f'<ellipse cx="{cx}" cy="{cy}" rx="{r * 0.62}" ry="{r * 0.24}" fill="none" stroke="#a86a00" stroke-width="0.9"/></g>')


def coin_face(cx, cy, r):
    return (f'<g><circle cx="{cx + 1}" cy="{cy + 1.5}" r="{r}" fill="#3a1c00" opacity="0.6"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#goldText)" stroke="#5a3000" stroke-width="1.2"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.72}" fill="none" stroke="#a86a00" stroke-width="1"/>'
            f'<path d="{star_path(cx, cy, r * 0.5, r * 0.22)}" fill="#c98a0b"/></g>')


def lbl_free(cx, cy):
    out = ""
    for i, y in enumerate((cy - 4, cy - 8, cy - 12)):
        out += coin(cx - 26, y, 9)
    out += coin_face(cx + 24, cy - 12, 9.5)
    out += coin_face(cx + 10, cy - 16, 7)
    out += txt(cx, cy + 18, 25, "FREE", "#fff2b0", ls=1)
    return out


def art_buttons():
    for pressed in (False, True):
        sfx = "_on" if pressed else ""
        push_button("bt_spin" + sfx, 124, 88, "green", lbl_spin, pressed)
        push_button("bt_betmax" + sfx, 104, 88, "red", lbl_betmax, pressed)
        push_button("bt_betone" + sfx, 104, 88, "red", lbl_betone, pressed)
        push_button("bt_leader" + sfx, 104, 88, "red", lbl_leader, pressed)
        push_button("bt_free" + sfx, 104, 88, "blue", lbl_free, pressed)


def art_bt_free_fire():
    defs = """<filter id="fb" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="4"/></filter>
<filter id="fb2" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="1.5"/></filter>
<radialGradient id="fc" cx="0.5" cy="0.5" r="0.55">
  <stop offset="0.55" stop-color="#ffd040" stop-opacity="0"/><stop offset="1" stop-color="#ffd040" stop-opacity="0.45"/></radialGradient>"""
    b = ['<rect x="3" y="3" width="98" height="80" rx="17" fill="url(#fc)"/>',
         '<rect x="5" y="5" width="94" height="76" rx="16" fill="none" stroke="#ffb000" stroke-width="9" filter="url(#fb)"/>',
         '<rect x="3" y="3" width="98" height="80" rx="17" fill="none" stroke="#fff0a0" stroke-width="3" filter="url(#fb2)"/>',
         '<rect x="2" y="2" width="100" height="82" rx="18" fill="none" stroke="#fffbe6" stroke-width="1.2"/>',
         sparkle(10, 10, 9), sparkle(94, 76, 8), sparkle(90, 8, 5), sparkle(12, 74, 5)]
    svg("bt_free_fire", 104, 88, "\n".join(b), defs)


def gear_path(cx, cy, r_out, r_in, teeth):
    pts = []
    n = teeth * 4
    for i in range(n):
        a = 2 * math.pi * i / n
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return "M" + " L".join(pts) + " Z"


def art_bt_setting():
    defs = """<radialGradient id="sb" cx="0.45" cy="0.35" r="0.7">
  <stop offset="0" stop-color="#a8142a"/><stop offset="1" stop-color="#3a0006"/></radialGradient>"""
    b = ['<circle cx="30" cy="31.5" r="28" fill="#000" opacity="0.4"/>',
         '<circle cx="30" cy="30" r="28" fill="url(#gold)"/>',
         '<circle cx="30" cy="30" r="24.5" fill="url(#sb)" stroke="#3a1c00" stroke-width="1"/>',
         '<ellipse cx="30" cy="19" rx="17" ry="9" fill="url(#gloss)" opacity="0.35"/>',
         f'<path d="{gear_path(30, 30.5, 16, 12.5, 8)}" fill="#3a0004" transform="translate(0.8,1.2)" opacity="0.7"/>',
         f'<path d="{gear_path(30, 30, 16, 12.5, 8)}" fill="url(#goldText)" stroke="#5a3000" stroke-width="1" stroke-linejoin="round"/>',
         '<circle cx="30" cy="30" r="5.5" fill="#6a0a14" stroke="#5a3000" stroke-width="1"/>']
    svg("bt_setting", 60, 60, "\n".join(b), defs)


def art_bt_sound():
    """The speaker switch beside the settings button: sound on, and off with a slash."""
    defs = """<radialGradient id="sb" cx="0.45" cy="0.35" r="0.7">
  <stop offset="0" stop-color="#a8142a"/><stop offset="1" stop-color="#3a0006"/></radialGradient>"""
    speaker = "M17,25 L23,25 L31,18 L31,42 L23,35 L17,35 Z"
    for name, on in (("bt_sound", True), ("bt_sound_off", False)):
        b = ['<circle cx="30" cy="31.5" r="28" fill="#000" opacity="0.4"/>',
             '<circle cx="30" cy="30" r="28" fill="url(#gold)"/>',
             '<circle cx="30" cy="30" r="24.5" fill="url(#sb)" stroke="#3a1c00" stroke-width="1"/>',
             '<ellipse cx="30" cy="19" rx="17" ry="9" fill="url(#gloss)" opacity="0.35"/>',
             f'<path d="{speaker}" fill="#3a0004" transform="translate(0.8,1.2)" opacity="0.7"/>',
             f'<path d="{speaker}" fill="url(#goldText)" stroke="#5a3000" stroke-width="1" stroke-linejoin="round"/>']
        if on:
            b.append('<path d="M35,24 Q39,30 35,36 M38.5,20.5 Q45,30 38.5,39.5" fill="none" stroke="url(#goldText)" stroke-width="2.6" stroke-linecap="round"/>')
        else:
            b.append('<path d="M36,24 L46,36 M46,24 L36,36" fill="none" stroke="#ff5a4a" stroke-width="3.2" stroke-linecap="round"/>')
        svg(name, 60, 60, "\n".join(b), defs)


def art_bottomBox():
    b = ['<rect x="1" y="1" width="118" height="58" rx="14" fill="url(#gold)"/>',
         '<rect x="1.6" y="1.6" width="116.8" height="56.8" rx="13.4" fill="none" stroke="#fff4c0" stroke-width="0.7"/>',
         '<rect x="5" y="5" width="110" height="50" rx="11" fill="#4a2600"/>',
         '<rect x="6.5" y="6.5" width="107" height="47" rx="10" fill="#12000a"/>',
         '<rect x="6.5" y="6.5" width="107" height="47" rx="10" fill="none" stroke="#000" stroke-width="3" opacity="0.7"/>']
    for (x, y) in ((10, 10), (110, 10), (10, 50), (110, 50)):
        b.append(f'<circle cx="{x}" cy="{y}" r="2.2" fill="url(#gold)" stroke="#3a1c00" stroke-width="0.6"/>')
    svg("bottomBox", 120, 60, "\n".join(b))


def art_fx_lamp():
    """One lit marquee lamp with its halo: the light chase of a win runs these around the sign."""
    svg("fx_lamp", 32, 32, lamp(16, 16, 5, True))


def art_fx_coin():
    """A gold coin of the coin shower."""
    svg("fx_coin", 30, 30, coin_face(15, 15, 12))


def art_bottom_plaque():
    """The cabinet's base plate, shown in the bottom strip while no banner fills it."""
    b = ['<rect x="2" y="4" width="356" height="64" rx="32" fill="#000" opacity="0.45"/>',
         '<rect x="2" y="2" width="356" height="64" rx="32" fill="url(#gold)"/>',
         '<rect x="3" y="3" width="354" height="62" rx="31" fill="none" stroke="#fff4c0" stroke-width="1"/>',
         '<rect x="8" y="8" width="344" height="52" rx="26" fill="#3a0208"/>',
         '<rect x="10" y="10" width="340" height="48" rx="24" fill="#7a0814"/>']
    for x in (34, 326):
        b.append(f'<path d="{star_path(x, 34, 10, 4.3)}" fill="url(#goldText)" stroke="#6e3f00" stroke-width="0.8"/>')
    for i in range(9):
        b.append(lamp(70 + i * 27.5, 52, 2.2, i % 2 == 0))
    b.append(txt(180, 41, 26, "VELMORA", fill="url(#goldText)", stroke="#3a0004", sw=1.2, ls=4))
    svg("bottom_plaque", 360, 70, "\n".join(b))


def art_popup_empty():
    defs = """<linearGradient id="pv" x1="0" y1="0" x2="1" y2="0">
  <stop offset="0" stop-color="#6a0612"/><stop offset="1" stop-color="#6a0612"/></linearGradient>"""
    b = ['<rect x="2" y="4" width="196" height="194" rx="30" fill="#000" opacity="0.45"/>',
         '<rect x="2" y="2" width="196" height="194" rx="30" fill="url(#gold)"/>',
         '<rect x="3" y="3" width="194" height="192" rx="29" fill="none" stroke="#fff4c0" stroke-width="1"/>',
         '<rect x="10" y="10" width="180" height="178" rx="23" fill="#3a0208"/>',
         '<rect x="13" y="13" width="174" height="172" rx="21" fill="#7a0814"/>',
         # inner soft shadow follows the edges (uniform along their length)
         '<rect x="13" y="13" width="174" height="172" rx="21" fill="none" stroke="#2a0004" stroke-width="10" opacity="0.45"/>',
         '<rect x="22" y="22" width="156" height="154" rx="14" fill="none" stroke="#ffd94f" stroke-width="1.4" opacity="0.75"/>']
    orn = ('<path d="M30,52 L30,36 Q30,30 36,30 L52,30" fill="none" stroke="url(#gold)" stroke-width="3" stroke-linecap="round"/>'
           '<path d="M36,46 Q36,36 46,36" fill="none" stroke="#ffd94f" stroke-width="1.4" stroke-linecap="round" opacity="0.8"/>'
           '<circle cx="30" cy="56" r="2" fill="#ffd94f"/><circle cx="56" cy="30" r="2" fill="#ffd94f"/>')
    for (tr) in ("", "translate(200,0) scale(-1,1)", "translate(0,198) scale(1,-1)", "translate(200,198) scale(-1,-1)"):
        b.append(f'<g transform="{tr}">{orn}</g>')
    for (x, y) in ((16, 16), (184, 16), (16, 182), (184, 182)):
        b.append(lamp(x, y, 5.5, True))
    svg("popup_empty", 200, 200, "\n".join(b), defs)


def flat_button(name, w, h, color, rx):
    t, m, d, s = CAPS[color]
    defs = f"""<linearGradient id="fbody" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{t}"/><stop offset="0.5" stop-color="{m}"/><stop offset="1" stop-color="{d}"/></linearGradient>"""
    lip = h * 0.08
    b = [f'<rect x="1" y="2" width="{w - 2}" height="{h - 2}" rx="{rx}" fill="#000" opacity="0.4"/>',
         f'<rect x="1" y="1" width="{w - 2}" height="{h - 3}" rx="{rx}" fill="{s}"/>',
         f'<rect x="2.5" y="2.5" width="{w - 5}" height="{h - 6 - lip}" rx="{rx - 1.5}" fill="url(#fbody)"/>',
         f'<rect x="{rx * 0.5}" y="4" width="{w - rx}" height="{h * 0.36}" rx="{h * 0.18}" fill="url(#gloss)" opacity="0.7"/>',
         f'<rect x="2.5" y="2.5" width="{w - 5}" height="{h - 6 - lip}" rx="{rx - 1.5}" fill="none" stroke="#ffffff" stroke-width="1" opacity="0.45"/>']
    svg(name, w, h, "\n".join(b), defs)


def art_flat_buttons():
    flat_button("bt_gray", 220, 60, "gray", 24)
    flat_button("bt_blue_s", 220, 60, "blue", 24)
    flat_button("bt_blue", 400, 84, "blue", 32)
    flat_button("bt_green", 400, 84, "green", 32)


def art_bt_close():
    defs = """<radialGradient id="cr" cx="0.45" cy="0.35" r="0.7">
  <stop offset="0" stop-color="#ff6a5a"/><stop offset="0.5" stop-color="#d8101e"/><stop offset="1" stop-color="#6a0008"/></radialGradient>"""
    X = "M22,18 L32,28 L42,18 L46,22 L36,32 L46,42 L42,46 L32,36 L22,46 L18,42 L28,32 L18,22 Z"
    b = ['<circle cx="32" cy="33.5" r="30" fill="#000" opacity="0.4"/>',
         '<circle cx="32" cy="32" r="30" fill="url(#gold)"/>',
         '<circle cx="32" cy="32" r="29.3" fill="none" stroke="#fff4c0" stroke-width="0.8"/>',
         '<circle cx="32" cy="32" r="25" fill="url(#cr)" stroke="#4a2600" stroke-width="1.2"/>',
         '<ellipse cx="32" cy="20" rx="16" ry="8.5" fill="url(#gloss)" opacity="0.5"/>',
         f'<path d="{X}" fill="#3a0004" transform="translate(0.6,1.6)" opacity="0.6" stroke="#3a0004" stroke-width="2"/>',
         f'<path d="{X}" fill="#ffffff" stroke="#ffffff" stroke-width="1.5" stroke-linejoin="round"/>']
    svg("bt_close", 64, 64, "\n".join(b), defs)


# --------------------------------------------------------------- big titles
TITLE_DEFS = """<filter id="tglow" x="-20%" y="-40%" width="140%" height="180%"><feGaussianBlur stdDeviation="8"/></filter>"""


def title(name, w, h, s, size, y, sparkles):
    t = f'x="{w / 2}" y="{y}" text-anchor="middle" font-size="{size}" letter-spacing="1" {FONT}'
    b = [f'<text {t} fill="#ffb000" stroke="#ff8a00" stroke-width="{size * 0.22:.1f}" stroke-linejoin="round" filter="url(#tglow)" opacity="0.8">{s}</text>',
         f'<text {t} fill="#3a0004" stroke="#3a0004" stroke-width="{size * 0.2:.1f}" stroke-linejoin="round" transform="translate(0,{size * 0.06:.1f})">{s}</text>',
         f'<text {t} fill="#8a2a00" stroke="#5a0008" stroke-width="{size * 0.15:.1f}" stroke-linejoin="round">{s}</text>',
         f'<text {t} fill="url(#goldText)" stroke="#fff4c0" stroke-width="{size * 0.03:.1f}" stroke-linejoin="round">{s}</text>',
         f'<clipPath id="tc"><text {t}>{s}</text></clipPath>',
         f'<rect x="0" y="{y - size * 0.72:.1f}" width="{w}" height="{size * 0.26:.1f}" fill="#fff" opacity="0.35" clip-path="url(#tc)"/>']
    for (x, yy, r) in sparkles:
        b.append(sparkle(x, yy, r))
    svg(name, w, h, "\n".join(b), TITLE_DEFS)


def art_titles():
    title("txt_super", 560, 180, "SUPER WIN!", 92, 124, ((40, 44, 14), (520, 140, 12), (470, 34, 9), (96, 150, 7)))
    title("txt_triple", 560, 180, "TRIPLE 7!", 100, 128, ((46, 48, 14), (516, 142, 12), (480, 36, 9), (90, 150, 7)))
    title("txt_awesome", 560, 180, "AWESOME!", 100, 128, ((34, 52, 13), (522, 140, 12), (492, 40, 9), (80, 150, 7)))
    title("txt_free_credits", 440, 80, "FREE CREDITS", 50, 58, ((16, 18, 9), (426, 62, 8)))
    art_titles_translated()


# The same titles in each catalogue's language (Images/NAME_CODE.png, which the game takes when it
# speaks that language). Sizes shrink where the words run longer, keeping the line's centre.
TRANSLATED_TITLES = {
    "txt_free_credits": (440, 80, 50, 58, ((16, 18, 9), (426, 62, 8)), {
        "de": ("GRATIS-CREDITS", 49), "fr": ("CRÉDITS GRATUITS", 43),
        "es": ("CRÉDITOS GRATIS", 46), "pt_BR": ("CRÉDITOS GRÁTIS", 46),
        "it": ("CREDITI GRATIS", 50), "ja": ("無料クレジット", 50)}),
    "txt_super": (560, 180, 92, 124, ((40, 44, 14), (520, 140, 12), (470, 34, 9), (96, 150, 7)), {
        "de": ("SUPERGEWINN!", 70), "fr": ("SUPER GAIN !", 82), "es": ("¡SÚPER PREMIO!", 67),
        "pt_BR": ("SUPER PRÊMIO!", 70), "it": ("SUPER VINCITA!", 69), "ja": ("スーパーウィン！", 62)}),
    "txt_triple": (560, 180, 100, 128, ((46, 48, 14), (516, 142, 12), (480, 36, 9), (90, 150, 7)), {
        "de": ("DREIFACHE 7!", 76), "fr": ("TRIPLE 7 !", 100), "es": ("¡TRIPLE 7!", 100),
        "pt_BR": ("TRIPLO 7!", 100), "it": ("TRIPLO 7!", 100), "ja": ("トリプル7！", 85)}),
    "txt_awesome": (560, 180, 100, 128, ((34, 52, 13), (522, 140, 12), (492, 40, 9), (80, 150, 7)), {
        "de": ("WAHNSINN!", 90), "fr": ("GÉNIAL !", 100), "es": ("¡INCREÍBLE!", 93),
        "pt_BR": ("INCRÍVEL!", 100), "it": ("FANTASTICO!", 84), "ja": ("すごい！", 100)}),
}


def art_titles_translated():
    global FONT
    latin = FONT
    for name, (w, h, size, y, sparkles, langs) in TRANSLATED_TITLES.items():
        middle = y - size * 0.36
        for code, (text, s) in langs.items():
            if code == "ja":
                FONT = "font-family=\"'Noto Sans CJK JP', Asap, sans-serif\" font-weight=\"bold\""
            title(f"{name}_{code}", w, h, text, s, round(middle + s * 0.36, 1), sparkles)
            FONT = latin


# -------------------------------------------------------------------- icons
def bell(cx, cy, s):
    return f"""<g transform="translate({cx},{cy}) scale({s})" stroke-linejoin="round">
  <path d="M0,-30 C3,-30 4,-28 4,-25 C16,-22 22,-12 22,2 C22,14 26,20 32,24 V28 H-32 V24 C-26,20 -22,14 -22,2 C-22,-12 -16,-22 -4,-25 C-4,-28 -3,-30 0,-30 Z"
        fill="url(#goldText)" stroke="#5a3000" stroke-width="2.2"/>
  <path d="M-14,-2 C-14,-12 -10,-18 -3,-20 C-7,-14 -8,-8 -8,2 C-8,12 -10,18 -16,22 C-15,14 -14,8 -14,-2 Z" fill="#fff" opacity="0.6"/>
  <rect x="-32" y="22" width="64" height="6" rx="3" fill="url(#gold)" stroke="#5a3000" stroke-width="1.6"/>
  <circle cx="0" cy="34" r="7" fill="url(#gold)" stroke="#5a3000" stroke-width="1.8"/>
</g>"""


def art_icons():
    # bell with ringing strokes
    b = ['<circle cx="45" cy="45" r="42" fill="url(#lampHalo)" opacity="0.5"/>', bell(45, 44, 1.05),
         '<path d="M10,20 C6,28 6,36 9,44 M16,24 C13,30 13,36 15,41 M80,20 C84,28 84,36 81,44 M74,24 C77,30 77,36 75,41"'
         ' fill="none" stroke="#ffd94f" stroke-width="3" stroke-linecap="round"/>']
    svg("icon_alarm", 90, 90, "\n".join(b))
    b = ['<circle cx="45" cy="45" r="42" fill="url(#lampHalo)" opacity="0.4"/>', cherries(-30, 6, 0.98)]
    svg("icon_cherry", 90, 90, "\n".join(b), CHERRY_DEFS)
    b = [f'<path d="{star_path(23, 24.5, 22, 9.5)}" fill="#5a3000" opacity="0.6"/>',
         f'<path d="{star_path(23, 23.5, 21.5, 9.5)}" fill="url(#goldText)" stroke="#8a5200" stroke-width="1.4" stroke-linejoin="round"/>',
         f'<path d="{star_path(23, 23.5, 12, 5.2)}" fill="#fff6c0" opacity="0.45"/>']
    svg("star", 46, 46, "\n".join(b))
    # small notification icon: white seven silhouette on transparent
    b = [f'<g transform="translate(24,24) scale(0.56) translate(-76,-40.5)"><path d="{SEVEN}" fill="#ffffff" stroke="#ffffff" stroke-width="3" stroke-linejoin="round"/></g>']
    svg("icon_0", 48, 48, "\n".join(b))
    # app icon: gold-rimmed red tile with a seven and stars
    defs = """<radialGradient id="ai" cx="0.5" cy="0.4" r="0.7">
  <stop offset="0" stop-color="#ff3a3a"/><stop offset="0.55" stop-color="#a80818"/><stop offset="1" stop-color="#4a0008"/></radialGradient>
<linearGradient id="red7" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#fffbe0"/><stop offset="0.4" stop-color="#ffd23a"/><stop offset="1" stop-color="#d08000"/></linearGradient>"""
    rays = []
    for i in range(16):
        a0, a1 = math.radians(i * 22.5), math.radians(i * 22.5 + 10)
        rays.append(f"M48,46 L{48 + 80 * math.cos(a0):.1f},{46 + 80 * math.sin(a0):.1f} L{48 + 80 * math.cos(a1):.1f},{46 + 80 * math.sin(a1):.1f} Z")
    b = ['<rect x="2" y="2" width="92" height="92" rx="20" fill="url(#gold)"/>',
         '<rect x="6" y="6" width="84" height="84" rx="16" fill="url(#ai)"/>',
         '<clipPath id="ic"><rect x="6" y="6" width="84" height="84" rx="16"/></clipPath>',
         f'<path d="{" ".join(rays)}" fill="#ffd0a0" opacity="0.12" clip-path="url(#ic)"/>',
         f'<g transform="translate(48,45) scale(0.86) translate(-76,-40.5)"><path d="{SEVEN}" fill="#3a0004" stroke="#3a0004" stroke-width="11" stroke-linejoin="round" transform="translate(1.5,3)"/>'
         f'<path d="{SEVEN}" fill="url(#red7)" stroke="#fff4c0" stroke-width="2.2" stroke-linejoin="round"/></g>',
         f'<path d="{star_path(20, 78, 7, 3)}" fill="url(#goldText)"/>',
         f'<path d="{star_path(76, 78, 7, 3)}" fill="url(#goldText)"/>',
         '<rect x="8" y="8" width="80" height="30" rx="14" fill="url(#gloss)" opacity="0.25"/>']
    svg("icon_1", 96, 96, "\n".join(b), defs)


if __name__ == "__main__":
    write_all()
