#!/usr/bin/env python3
"""Writes assets/scrolltext.txt, the text of the scroller, line by line.

The layout is fixed: blank lead-in, title, date, key help (what the keys
really do, F11 and F12 too), then message, how it was made, greetings, a quotation, web and contact lines, rights, the
character-set line and a blank tail, 1503 characters in all. Every line but
the empty ones and the three heading lines of the quotation ends in at
least one blank, so words never run into the next line as it scrolls by.
The build does not run this; its output is committed.
"""
import sys

B8 = " " * 8

lead = ["", "", B8] + [""] * 16 + [B8]
title = ["ZANTRIVO      "]
date = ["DATE: 20150706       ", B8]
keys = [
    "PRESS KEYS: ",
    "1: SCROLL TEXT ON/OFF  ",
    "4: RASTERS MOVE/STILL  ",
    "5: 50 F.P.S.  ",
    "6: 100 F.P.S.  ",
    "8: F.P.S. AND FRAME COUNT  ",
    "ESC: EXIT  ",
    "SPACE: NEXT PART  ",
    "F: FADE ON/OFF  ",
    "B: BLUR ON/OFF  ",
    "G: GLARE ON/OFF  ",
    "O: HOLD MUSIC ON/OFF  ",
    "P: PAUSE DEMO  ",
    "W: BACKGROUND BLACK/WHITE/SKY/KEEP  ",
    "F11: FULL SCREEN  ",
    "F12: SCREENSHOT  ",
]
message = [
    "WELCOME TO ZANTRIVO!  ",
    "FIVE SCENES:  ",
    "RAYS AND WAVES,  ",
    "A FIGURE OF LINES,  ",
    "SINKING BALLS,  ",
    "RISING BUBBLES,  ",
    "WATER AND SPARKS.  ",
    "EVERY PIXEL IS OURS,  ",
    "EVERY NOTE TOO.  ",
    "THE DICE ARE LOADED,  ",
    "EVERY RUN IS ALIKE.  ",
    "TURN THE SOUND UP  ",
    "PLAY WITH THE KEYS.  ",
    "ENJOY!  ",
]
made = [
    "HOW IT IS MADE:  ",
    "A SOFTWARE RENDERER  ",
    "DRAWS EVERY FRAME.  ",
    "OUR OWN SYNTHESIZER  ",
    "MAKES 96 INSTRUMENTS.  ",
    "A TINY COMPOSER PLAYS.  ",
    "NOTHING IS LOADED.  ",
]
greets = [
    "GREETINGS TO:  ",
    "ALL WHO CODE FOR FUN,  ",
    "DEMO MAKERS,  ",
    "PIXEL ARTISTS,  ",
    "CHIP TUNE COMPOSERS,  ",
    "KEEPERS OF OLD KIT,  ",
    "OUR TESTERS,  ",
    "ALL WHO SHARE,  ",
    "AND YOU!  ",
    "KEEP ON CODING.  ",
]
quote = [
    "UNIVERSAL DECLARATION OF HUMAN RIGHTS",
    "ADOPTED 1948-12-10",
    "BY THE UNITED NATIONS",
    "ARTICLE 28 - ",
    "EVERYONE IS ENTITLED TO A SOCIAL ",
    "AND INTERNATIONAL ORDER ",
    "IN WHICH THE RIGHTS AND FREEDOMS ",
    "SET FORTH IN THIS DECLARATION ",
    "CAN BE FULLY REALIZED.  ",
]
contact = [
    "WEB: ZANTRIVO.EXAMPLE  ",
    "  ",
    "MAIL: HELLO@ZANTRIVO.EXAMPLE  ",
    "  ",
    "(C) 2026 ZANTRIVO DEVELOPERS.  ",
    "FREE TO WATCH AND SHARE.  ",
    "OTHER RIGHTS RESERVED.  ",
]
charset = ["".join(chr(c) for c in range(33, 48)) + "0123456789 "]
tail = [" " * 22]

lines = (lead + title + date + keys + [B8] + message + [B8] + made + [B8] + greets + [B8, B8]
         + quote + [B8] + contact + [B8] + charset + tail)

TOTAL = 1503
text = "".join(line + "\n" for line in lines)
# The greetings' last line takes up the slack, so the total stays exact
# whatever the wording above.
slack = TOTAL - len(text)
if slack < 0:
    sys.exit(f"scroll text is {-slack} characters too long")
i = lines.index(greets[-1])
lines[i] += " " * slack
text = "".join(line + "\n" for line in lines)
assert len(text) == TOTAL
sys.stdout.write(text)
