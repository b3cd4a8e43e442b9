#!/usr/bin/python3
"""Makes the digit font of the counters: DSEG7 Classic Bold condensed to half its width, so that
"888,888,888" fits the credit plate at size 45 just as a narrow LCD face would. The OFL reserves
the name "DSEG" for the original, so the condensed copy is renamed."""
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen

SRC = "/usr/share/fonts/truetype/dseg/DSEG7Classic-Bold.ttf"
DST = sys.argv[1] if len(sys.argv) > 1 else "Fonts/Digital-7MonoA.ttf"
FX = 0.5

font = TTFont(SRC)
glyf, hmtx = font["glyf"], font["hmtx"]
glyph_set = font.getGlyphSet()
for name in font.getGlyphOrder():
    g = glyf[name]
    if g.isComposite():
        for comp in g.components:
            comp.x = round(comp.x * FX)
    elif g.numberOfContours > 0:
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(TransformPen(pen, (FX, 0, 0, 1, 0, 0)))
        glyf[name] = pen.glyph()
    adv, lsb = hmtx[name]
    hmtx[name] = (round(adv * FX), round(lsb * FX))
font["hhea"].advanceWidthMax = round(font["hhea"].advanceWidthMax * FX)
font["OS/2"].xAvgCharWidth = round(font["OS/2"].xAvgCharWidth * FX)
# The counters place their digits 5 units above the plate's centre at size 45; a line box centred
# 0.11 em above the digits lowers them by that much, so they sit centred on the plate.
ASCENT, DESCENT = 1422, -200
font["hhea"].ascent, font["hhea"].descent = ASCENT, DESCENT
font["OS/2"].sTypoAscender, font["OS/2"].sTypoDescender = ASCENT, DESCENT
font["OS/2"].usWinAscent, font["OS/2"].usWinDescent = ASCENT, -DESCENT
for rec in font["name"].names:
    text = rec.toUnicode()
    if "DSEG" in text:
        rec.string = text.replace("DSEG7 Classic", "Velmora Digits").replace("DSEG7Classic", "VelmoraDigits").replace("DSEG", "VelmoraDigits")
font.save(DST)
print("wrote", DST)
