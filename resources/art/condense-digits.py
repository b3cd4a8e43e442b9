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
# The counters place their digits 5 units above the plate's centre at size 45. The digits are
# lowered to 0.8 of their height so that they sit inside the plate's gold frame with room to
# spare, and the line box is centred 0.111 em above them, which puts them on the plate's centre.
FY = 0.8
for name in font.getGlyphOrder():
    g = glyf[name]
    if g.numberOfContours > 0 and not g.isComposite():
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(TransformPen(pen, (1, 0, 0, FY, 0, 0)))
        glyf[name] = pen.glyph()
# Digits (and the blank "!") a little further apart, so that "888,888,888" is as wide as the
# credit counter's 210 units at size 45 and a right-aligned counter looks centred in its plate.
DIGIT_ADVANCE = 474
for name in ["exclam"] + ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight",
                          "nine"]:
    adv, lsb = hmtx[name]
    hmtx[name] = (DIGIT_ADVANCE, lsb + (DIGIT_ADVANCE - adv) // 2)
# DSEG has no comma, so the grouping of the counters came from the fallback font and hung below
# the plates. This one is a segment-style mark on the baseline with a short tail below it.
COMMA_ADVANCE = 200
pen = TTGlyphPen(None)
pen.moveTo((55, 100))
pen.lineTo((145, 100))
pen.lineTo((145, 10))
pen.lineTo((85, -80))
pen.lineTo((45, -80))
pen.lineTo((85, 0))
pen.lineTo((55, 0))
pen.closePath()
order = font.getGlyphOrder() + ["comma"]
font.setGlyphOrder(order)
glyf.glyphOrder = order
glyf["comma"] = pen.glyph()
hmtx["comma"] = (COMMA_ADVANCE, 45)
for table in font["cmap"].tables:
    if table.isUnicode():
        table.cmap[ord(",")] = "comma"
ASCENT, DESCENT = 1322, -300
font["hhea"].ascent, font["hhea"].descent = ASCENT, DESCENT
font["OS/2"].sTypoAscender, font["OS/2"].sTypoDescender = ASCENT, DESCENT
font["OS/2"].usWinAscent, font["OS/2"].usWinDescent = ASCENT, -DESCENT
font["maxp"].numGlyphs = len(font.getGlyphOrder())
for rec in font["name"].names:
    text = rec.toUnicode()
    if "DSEG" in text:
        rec.string = text.replace("DSEG7 Classic", "Velmora Digits").replace("DSEG7Classic", "VelmoraDigits").replace("DSEG", "VelmoraDigits")
font.save(DST)
print("wrote", DST)
