#!/usr/bin/env python3
"""Writes assets/scrolltext.txt, the text of the scroller, line by line.

The layout is fixed: a blank lead-in, the key help (what the keys really
do: the show's, the seeking keys and the window's own), then message, how
it was made, greetings, a quotation, the rights as LICENSE gives them, the
character-set line and a blank tail. Every line but the empty ones and the
three heading lines of the quotation ends in at least one blank, so words
never run into the next line as it scrolls by.

The scroller moves four pixels (an eighth of a letter) a frame, in scenes
one, two and four only: a cycle shows 312 letters. The key help comes
first and stays short, so that all of it scrolls by in the first cycle
(tests/show/show_overlays_test.cpp checks it).
The build does not run this; its output is committed.
"""
import sys

B8 = " " * 8

lead = [B8]
keys = [
    "KEYS: ",
    "ESC: QUIT ",
    "SPACE: NEXT SCENE ",
    "RIGHT: SEEK NEXT SCENE ",
    "LEFT: SEEK SCENE START ",
    "HOME: SEEK THE START ",
    "1: SCROLL TEXT ",
    "4: RASTERS STILL ",
    "5/6: 50/100 F.P.S. ",
    "8: F.P.S. AND COUNT ",
    "B: BLUR ",
    "F: FADE ",
    "G: GLARE ",
    "O: HOLD MUSIC ",
    "P: PAUSE ",
    "W: BACKGROUND ",
    "F11, ALT+ENTER: FULL SCREEN ",
    "F12: SCREENSHOT ",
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
rights = [
    "(C) 2026 THE ZANTRIVO DEVELOPERS.  ",
    "RELEASED UNDER THE MIT LICENCE:  ",
    "FREE TO USE, COPY, CHANGE AND SHARE.  ",
]
charset = ["".join(chr(c) for c in range(33, 48)) + "0123456789 "]
tail = [" " * 22]

lines = (lead + keys + [B8] + message + [B8] + made + [B8] + greets + [B8, B8]
         + quote + [B8] + rights + [B8] + charset + tail)

text = "".join(line + "\n" for line in lines)
sys.stdout.write(text)
