#!/usr/bin/env python3
"""Writes the house-ad SVG sources (the publisher's own games) and the consent switches.

The local ad network shows these; they share the machine's gold and lacquer so an ad reads as
part of the same game. Every game here is Quillmere's own and made up. Render with
`render.sh NAME ...` like the rest of the art.
"""
import math

from make_svgs import FONT, sparkle, star_path, svg

GAMES = {
    "orchard": dict(title="Orchard Marbles", tag="Match the fruit, fill the basket!",
                    sky=("#1f6b2a", "#0b3312"), accent="#ffd94f", ink="#0d2a10"),
    "harbor": dict(title="Harbor Solitaire", tag="Deal a calm hand by the sea.",
                   sky=("#1d4f8c", "#08203f"), accent="#ffe07a", ink="#071a33"),
    "lanterns": dict(title="Lucky Lanterns", tag="Light them all for the jackpot!",
                     sky=("#5a1f7a", "#1c0630"), accent="#ffc94a", ink="#1c0630"),
}


def defs_for(g):
    top, bottom = g["sky"]
    return f"""
<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>
<radialGradient id="glowC" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#fff6c0" stop-opacity="0.55"/>
  <stop offset="1" stop-color="#fff6c0" stop-opacity="0"/></radialGradient>
<linearGradient id="playG" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#7dff7a"/><stop offset="0.5" stop-color="#22b42a"/>
  <stop offset="1" stop-color="#0d6a14"/></linearGradient>
<radialGradient id="mRed" cx="0.35" cy="0.3" r="0.7">
  <stop offset="0" stop-color="#ffb0a0"/><stop offset="0.4" stop-color="#e8202a"/><stop offset="1" stop-color="#6a0008"/></radialGradient>
<radialGradient id="mOrange" cx="0.35" cy="0.3" r="0.7">
  <stop offset="0" stop-color="#ffe6a0"/><stop offset="0.4" stop-color="#ff9a10"/><stop offset="1" stop-color="#8a3a00"/></radialGradient>
<radialGradient id="mPlum" cx="0.35" cy="0.3" r="0.7">
  <stop offset="0" stop-color="#e8b0ff"/><stop offset="0.4" stop-color="#8a2ad0"/><stop offset="1" stop-color="#30004a"/></radialGradient>
<radialGradient id="mLime" cx="0.35" cy="0.3" r="0.7">
  <stop offset="0" stop-color="#f0ffb0"/><stop offset="0.4" stop-color="#8ad020"/><stop offset="1" stop-color="#2a5000"/></radialGradient>
<radialGradient id="lantern" cx="0.5" cy="0.45" r="0.6">
  <stop offset="0" stop-color="#fffbe0"/><stop offset="0.35" stop-color="#ffd23a"/>
  <stop offset="0.8" stop-color="#ff6a00"/><stop offset="1" stop-color="#a02000"/></radialGradient>
"""


def marble(cx, cy, r, fill):
    return (f'<circle cx="{cx}" cy="{cy + r * 0.12:.1f}" r="{r}" fill="#000" opacity="0.28"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#{fill})"/>'
            f'<ellipse cx="{cx - r * 0.32:.1f}" cy="{cy - r * 0.38:.1f}" rx="{r * 0.3:.1f}" '
            f'ry="{r * 0.2:.1f}" fill="#fff" opacity="0.8"/>')


def card(x, y, w, h, rot, suit, red):
    col = "#c0101a" if red else "#1a1a22"
    return (f'<g transform="translate({x},{y}) rotate({rot})">'
            f'<rect x="{-w / 2 + 3}" y="{-h / 2 + 5}" width="{w}" height="{h}" rx="{w * 0.1:.1f}" fill="#000" opacity="0.3"/>'
            f'<rect x="{-w / 2}" y="{-h / 2}" width="{w}" height="{h}" rx="{w * 0.1:.1f}" fill="#fffdf4" stroke="url(#gold)" stroke-width="{w * 0.03:.1f}"/>'
            f'<text x="{-w * 0.34:.1f}" y="{-h * 0.3:.1f}" font-size="{w * 0.24:.0f}" {FONT} fill="{col}">A</text>'
            f'<text x="0" y="{h * 0.14:.1f}" font-size="{w * 0.55:.0f}" text-anchor="middle" fill="{col}">{suit}</text></g>')


def lantern(cx, cy, s):
    return (f'<g transform="translate({cx},{cy}) scale({s})">'
            f'<circle r="60" fill="url(#glowC)"/>'
            f'<rect x="-14" y="-46" width="28" height="10" rx="3" fill="url(#gold)"/>'
            f'<ellipse rx="32" ry="38" fill="url(#lantern)" stroke="#8a3a00" stroke-width="2"/>'
            f'<path d="M-16,-34 Q-26,0 -16,34 M0,-38 V38 M16,-34 Q26,0 16,34" stroke="#c05000" stroke-width="2" fill="none" opacity="0.6"/>'
            f'<rect x="-14" y="36" width="28" height="9" rx="3" fill="url(#gold)"/>'
            f'<path d="M0,45 V62" stroke="#ffd94f" stroke-width="3"/></g>')


def scene(gid, cx, cy, s):
    """The game's picture, centred at (cx, cy), about 300 * s wide."""
    out = [f'<circle cx="{cx}" cy="{cy}" r="{170 * s:.1f}" fill="url(#glowC)"/>']
    if gid == "orchard":
        out.append(f'<path d="M{cx - 130 * s:.1f},{cy + 60 * s:.1f} Q{cx},{cy + 130 * s:.1f} {cx + 130 * s:.1f},{cy + 60 * s:.1f} '
                   f'L{cx + 110 * s:.1f},{cy + 130 * s:.1f} Q{cx},{cy + 170 * s:.1f} {cx - 110 * s:.1f},{cy + 130 * s:.1f} Z" '
                   f'fill="#8a4a18" stroke="url(#gold)" stroke-width="{5 * s:.1f}"/>')
        for (dx, dy, r, f) in [(-80, 20, 40, "mRed"), (0, -10, 48, "mOrange"), (82, 22, 40, "mPlum"),
                               (-40, -80, 36, "mLime"), (44, -84, 36, "mRed"), (0, 60, 34, "mLime")]:
            out.append(marble(cx + dx * s, cy + dy * s, r * s, f))
    elif gid == "harbor":
        out.append(f'<path d="M{cx - 170 * s:.1f},{cy + 120 * s:.1f} Q{cx - 85 * s:.1f},{cy + 95 * s:.1f} {cx},{cy + 120 * s:.1f} '
                   f'T{cx + 170 * s:.1f},{cy + 120 * s:.1f} V{cy + 160 * s:.1f} H{cx - 170 * s:.1f} Z" fill="#0a3a6a" opacity="0.9"/>')
        out.append(f'<g transform="translate({cx + 120 * s:.1f},{cy - 40 * s:.1f}) scale({s})">'
                   '<path d="M-14,150 L-8,-30 H8 L14,150 Z" fill="#f4f0e8"/><path d="M-12,40 H12 V70 H-12 Z M-10,100 H10 V125 H-10 Z" fill="#c0101a"/>'
                   '<rect x="-16" y="-52" width="32" height="24" rx="4" fill="#ffe07a"/><path d="M-20,-52 L0,-72 L20,-52 Z" fill="#c0101a"/></g>')
        for (dx, rot, suit, red) in [(-90, -16, "♠", False), (-30, -5, "♥", True), (30, 6, "♦", True), (88, 17, "♣", False)]:
            out.append(card(cx + dx * s - 30 * s, cy + 10 * s, 92 * s, 132 * s, rot, suit, red))
    else:
        for (dx, dy, k) in [(-100, -40, 0.8), (0, -90, 1.0), (100, -30, 0.85), (-50, 60, 0.7), (60, 70, 0.75)]:
            out.append(lantern(cx + dx * s, cy + dy * s, k * s * 1.3))
    return "\n".join(out)


def play_button(cx, cy, w, h, label, fs):
    return (f'<rect x="{cx - w / 2 + 2}" y="{cy - h / 2 + 5}" width="{w}" height="{h}" rx="{h / 2}" fill="#000" opacity="0.35"/>'
            f'<rect x="{cx - w / 2}" y="{cy - h / 2}" width="{w}" height="{h}" rx="{h / 2}" fill="url(#gold)"/>'
            f'<rect x="{cx - w / 2 + 5}" y="{cy - h / 2 + 5}" width="{w - 10}" height="{h - 10}" rx="{h / 2 - 5}" fill="url(#playG)"/>'
            f'<rect x="{cx - w / 2 + 12}" y="{cy - h / 2 + 8}" width="{w - 24}" height="{h * 0.35:.1f}" rx="{h * 0.17:.1f}" fill="url(#gloss)" opacity="0.5"/>'
            f'<text x="{cx}" y="{cy + fs * 0.36:.1f}" font-size="{fs}" text-anchor="middle" {FONT} '
            f'fill="#ffffff" stroke="#0a4a10" stroke-width="{fs * 0.08:.1f}" paint-order="stroke">{label}</text>')


def title_text(cx, y, fs, text, ink):
    return (f'<text x="{cx}" y="{y + 3}" font-size="{fs}" text-anchor="middle" {FONT} fill="{ink}" opacity="0.6">{text}</text>'
            f'<text x="{cx}" y="{y}" font-size="{fs}" text-anchor="middle" {FONT} fill="url(#goldText)" '
            f'stroke="{ink}" stroke-width="{fs * 0.06:.1f}" paint-order="stroke">{text}</text>')


def art_banner(gid, g):
    W, H = 640, 100
    b = [f'<rect width="{W}" height="{H}" fill="url(#sky)"/>',
         f'<rect x="0" y="0" width="{W}" height="4" fill="url(#gold)"/>',
         f'<rect x="0" y="{H - 3}" width="{W}" height="3" fill="url(#gold)"/>']
    # The icon tile: the game's picture, small.
    b.append('<clipPath id="tile"><rect x="14" y="14" width="76" height="76" rx="16"/></clipPath>')
    b.append('<rect x="10" y="10" width="84" height="84" rx="19" fill="url(#gold)"/>')
    b.append('<rect x="14" y="14" width="76" height="76" rx="16" fill="url(#sky)"/>')
    b.append(f'<g clip-path="url(#tile)">{scene(gid, 52, 46, 0.26)}</g>')
    b.append(f'<text x="110" y="50" font-size="34" {FONT} fill="url(#goldText)" stroke="{g["ink"]}" '
             f'stroke-width="2" paint-order="stroke">{g["title"]}</text>')
    b.append(f'<text x="111" y="80" font-size="19" {FONT} fill="#fff6dc">{g["tag"]}</text>')
    b.append(play_button(562, 52, 128, 56, "PLAY", 28))
    b.append('<rect x="2" y="6" width="22" height="14" rx="3" fill="#ffd94f"/>'
             f'<text x="13" y="17" font-size="11" text-anchor="middle" {FONT} fill="#3a0207">Ad</text>')
    svg(f"ad_banner_{gid}", W, H, "\n".join(b), defs_for(g))


def art_full(gid, g):
    W, H = 640, 1136
    b = [f'<rect width="{W}" height="{H}" fill="url(#sky)"/>']
    rays = []
    for i in range(24):
        a0, a1 = math.radians(i * 15), math.radians(i * 15 + 7)
        rays.append(f"M320,520 L{320 + 900 * math.cos(a0):.1f},{520 + 900 * math.sin(a0):.1f} "
                    f"L{320 + 900 * math.cos(a1):.1f},{520 + 900 * math.sin(a1):.1f} Z")
    b.append(f'<path d="{" ".join(rays)}" fill="#ffffff" opacity="0.06"/>')
    b.append('<rect x="14" y="14" width="612" height="1108" rx="34" fill="none" stroke="url(#gold)" stroke-width="10"/>')
    b.append(f'<text x="320" y="150" font-size="30" text-anchor="middle" {FONT} fill="#fff6dc" letter-spacing="4">QUILLMERE PRESENTS</text>')
    b.append(title_text(320, 262, 78, g["title"].split()[0], g["ink"]))
    b.append(title_text(320, 350, 78, g["title"].split()[1], g["ink"]))
    b.append(scene(gid, 320, 600, 1.15))
    for (x, y, r) in [(90, 430, 16), (560, 470, 12), (110, 760, 10), (540, 780, 18)]:
        b.append(sparkle(x, y, r))
    b.append(f'<text x="320" y="860" font-size="36" text-anchor="middle" {FONT} fill="#fff6dc">{g["tag"]}</text>')
    b.append(play_button(320, 950, 360, 96, "PLAY FREE", 46))
    b.append(f'<text x="320" y="1050" font-size="22" text-anchor="middle" {FONT} fill="#fff6dc" opacity="0.8">A Quillmere game · free with in-game ads</text>')
    svg(f"ad_full_{gid}", W, H, "\n".join(b), defs_for(g))


def art_switches():
    for on in (True, False):
        knob = 62 if on else 22
        track = "#22b42a" if on else "#6a5a5a"
        b = ['<rect x="2" y="4" width="80" height="38" rx="19" fill="#000" opacity="0.3"/>',
             '<rect x="2" y="2" width="80" height="38" rx="19" fill="url(#gold)"/>',
             f'<rect x="5" y="5" width="74" height="32" rx="16" fill="{track}"/>',
             f'<circle cx="{knob}" cy="21" r="14" fill="#fff8e6" stroke="#8a5200" stroke-width="1.5"/>',
             f'<circle cx="{knob - 4}" cy="16" r="4" fill="#ffffff" opacity="0.9"/>']
        svg("ad_switch_on" if on else "ad_switch_off", 84, 44, "\n".join(b))


if __name__ == "__main__":
    for gid, g in GAMES.items():
        art_banner(gid, g)
        art_full(gid, g)
    art_switches()
