#!/usr/bin/env python3
"""Writes the built-in board files (Resources/Boards) and layout files
(Resources/Layouts) of the core library.

Key codes are the macOS virtual key codes (the kVK_ constants of Carbon's
Events.h). Geometry is in key units (19.05 mm), x to the right, y downward.
Run from anywhere: python3 Resources/tools/make_keyboards.py
The output is committed; the build does not run this script.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.dirname(HERE)

# macOS virtual key codes, by the name used below.
KC = {
    "a": 0, "s": 1, "d": 2, "f": 3, "h": 4, "g": 5, "z": 6, "x": 7, "c": 8, "v": 9,
    "section": 10, "b": 11, "q": 12, "w": 13, "e": 14, "r": 15, "y": 16, "t": 17,
    "1": 18, "2": 19, "3": 20, "4": 21, "6": 22, "5": 23, "=": 24, "9": 25, "7": 26,
    "-": 27, "8": 28, "0": 29, "]": 30, "o": 31, "u": 32, "[": 33, "i": 34, "p": 35,
    "return": 36, "l": 37, "j": 38, "'": 39, "k": 40, ";": 41, "\\": 42, ",": 43,
    "/": 44, "n": 45, "m": 46, ".": 47, "tab": 48, "space": 49, "`": 50, "delete": 51,
    "esc": 53, "rcommand": 54, "command": 55, "shift": 56, "caps": 57,
    "option": 58, "control": 59, "rshift": 60, "roption": 61, "rcontrol": 62, "fn": 63,
    "f17": 64, "kp.": 65, "kp*": 67, "kp+": 69, "kpclear": 71, "kp/": 75,
    "kpenter": 76, "kp-": 78, "f18": 79, "f19": 80, "kp=": 81, "kp0": 82, "kp1": 83,
    "kp2": 84, "kp3": 85, "kp4": 86, "kp5": 87, "kp6": 88, "kp7": 89, "kp8": 91,
    "kp9": 92, "f5": 96, "f6": 97, "f7": 98, "f3": 99, "f8": 100, "f9": 101,
    "f11": 103, "f13": 105, "f16": 106, "f14": 107, "f10": 109, "f12": 111,
    "f15": 113, "home": 115, "pageup": 116, "fwddelete": 117, "f4": 118, "end": 119,
    "f2": 120, "pagedown": 121, "f1": 122, "left": 123, "right": 124, "down": 125,
    "up": 126,
}

# Unshifted and shifted legends of the U.S. layout. Named keys use the words
# the key faces know ("tab", "caps lock", ...); letters are [lower, upper].
US_CHARS = {
    "`": ["`", "~"], "1": ["1", "!"], "2": ["2", "@"], "3": ["3", "#"], "4": ["4", "$"],
    "5": ["5", "%"], "6": ["6", "^"], "7": ["7", "&"], "8": ["8", "*"], "9": ["9", "("],
    "0": ["0", ")"], "-": ["-", "_"], "=": ["=", "+"], "[": ["[", "{"], "]": ["]", "}"],
    "\\": ["\\", "|"], ";": [";", ":"], "'": ["'", "\""], ",": [",", "<"], ".": [".", ">"],
    "/": ["/", "?"], "section": ["§", "±"],
}
for letter in "abcdefghijklmnopqrstuvwxyz":
    US_CHARS[letter] = [letter, letter.upper()]

NAMED = {
    "tab": "tab", "caps": "caps lock", "shift": "shift", "rshift": "shift",
    "control": "control", "rcontrol": "control", "option": "option", "roption": "option",
    "command": "command", "rcommand": "command", "return": "return", "delete": "delete",
    "kpenter": "enter", "space": "space", "kpclear": "clear", "esc": "esc", "fn": "fn",
    "home": "home", "end": "end", "pageup": "page up", "pagedown": "page down",
    "fwddelete": "forward delete", "left": "←", "right": "→", "up": "↑", "down": "↓",
    "kp.": ".", "kp*": "*", "kp+": "+", "kp/": "/", "kp-": "-", "kp=": "=",
}
for n in range(10):
    NAMED["kp%d" % n] = str(n)
for n in range(1, 20):
    NAMED["f%d" % n] = "F%d" % n

# Which finger of which hand presses each character key in touch typing on a
# row-staggered board; the number row follows the letter columns below it.
LEFT, RIGHT = "left", "right"
FINGER_OF = {}
for keys, hand, finger in [
    ("`1qaz", LEFT, "pinky"), ("section", LEFT, "pinky"), ("2wsx", LEFT, "ring"),
    ("3edc", LEFT, "middle"), ("45rtfgvb", LEFT, "index"), ("67yuhjnm", RIGHT, "index"),
    ("8ik,", RIGHT, "middle"), ("9ol.", RIGHT, "ring"), ("0p;/-=[]'\\", RIGHT, "pinky"),
]:
    for name in ([keys] if keys == "section" else list(keys)):
        FINGER_OF[name] = (hand, finger)

HOMES = set("asdfjkl;")


class BoardBuilder:
    def __init__(self, board_id, name, maker, geometry, source=None, notes=None):
        self.board = {"id": board_id, "name": name, "maker": maker, "geometry": geometry}
        if source is not None:
            self.board["source"] = source
        if notes is not None:
            self.board["notes"] = notes
        self.keys = []

    def key(self, name, x, y, w=1.0, h=1.0, row="home", hand=None, finger=None, home=None,
            key_id=None, code=True, r=0.0, rx=None, ry=None, second=None):
        if hand is None:
            hand, finger = FINGER_OF[name]
        key = {"id": key_id or key_name(name)}
        if code:
            key["keyCode"] = KC[name]
        key.update({"x": x, "y": y, "w": w, "h": h, "r": r})
        if rx is not None:
            key["rx"] = rx
        if ry is not None:
            key["ry"] = ry
        if second is not None:
            key["second"] = {"x": second[0], "y": second[1], "w": second[2], "h": second[3]}
        key.update({"hand": hand, "finger": finger, "row": row,
                    "home": bool(home) if home is not None else name in HOMES})
        self.keys.append(key)
        return x + w

    def chars(self, names, x, y, row):
        """Character keys of one unit each, left to right."""
        for name in names:
            x = self.key(name, x, y, row=row)
        return x

    def result(self):
        ids = [k["id"] for k in self.keys]
        assert len(ids) == len(set(ids)), "duplicate key id in " + self.board["id"]
        codes = [k["keyCode"] for k in self.keys if "keyCode" in k]
        assert len(codes) == len(set(codes)), "duplicate key code in " + self.board["id"]
        out = dict(self.board)
        out["keys"] = self.keys
        return out


ID_NAMES = {
    "`": "grave", "-": "minus", "=": "equal", "[": "left-bracket", "]": "right-bracket",
    "\\": "backslash", ";": "semicolon", "'": "quote", ",": "comma", ".": "period",
    "/": "slash", "section": "section", "caps": "caps-lock", "shift": "left-shift",
    "rshift": "right-shift", "control": "left-control", "rcontrol": "right-control",
    "option": "left-option", "roption": "right-option", "command": "left-command",
    "rcommand": "right-command", "pageup": "page-up", "pagedown": "page-down",
    "fwddelete": "forward-delete", "kp.": "keypad-decimal", "kp*": "keypad-multiply",
    "kp+": "keypad-plus", "kp/": "keypad-divide", "kp-": "keypad-minus",
    "kp=": "keypad-equals", "kpclear": "keypad-clear", "kpenter": "keypad-enter",
    "left": "left-arrow", "right": "right-arrow", "up": "up-arrow", "down": "down-arrow",
}


def key_name(name):
    if name in ID_NAMES:
        return ID_NAMES[name]
    if name.startswith("kp") and name[2:].isdigit():
        return "keypad-" + name[2:]
    if name.isdigit():
        return "digit-" + name
    return name


FUNCTION_FINGERS = [
    (LEFT, "pinky"), (LEFT, "ring"), (LEFT, "middle"), (LEFT, "index"), (LEFT, "index"),
    (RIGHT, "index"), (RIGHT, "index"), (RIGHT, "middle"), (RIGHT, "ring"), (RIGHT, "pinky"),
    (RIGHT, "pinky"), (RIGHT, "pinky"),
]


def laptop(iso):
    """A Mac laptop keyboard, 14.5 units wide, with the half-height arrow keys."""
    if iso:
        b = BoardBuilder("mac-laptop-iso", "Mac laptop (ISO)", "Apple", "approximate",
                         notes="ISO arrangement: the section key at the top left, the grave key "
                               "beside the left shift and an inverted-L return key.")
    else:
        b = BoardBuilder("mac-laptop-ansi", "Mac laptop (ANSI)", "Apple", "approximate")
    # Function row.
    x = b.key("esc", 0, 0, w=1.5, row="function", hand=LEFT, finger="pinky", home=False)
    for n, (hand, finger) in enumerate(FUNCTION_FINGERS, start=1):
        x = b.key("f%d" % n, x, 0, row="function", hand=hand, finger=finger, home=False)
    b.key("power", x, 0, row="function", hand=RIGHT, finger="pinky", home=False, key_id="touch-id",
          code=False)
    # Number row.
    x = b.key("section" if iso else "`", 0, 1, row="number")
    x = b.chars("1234567890-=", x, 1, "number")
    b.key("delete", x, 1, w=1.5, row="number", hand=RIGHT, finger="pinky")
    # Upper row.
    x = b.key("tab", 0, 2, w=1.5, row="upper", hand=LEFT, finger="pinky")
    x = b.chars("qwertyuiop[]", x, 2, "upper")
    if iso:
        # The return key: its lower part is the key rectangle, its wider upper
        # part the second rectangle.
        b.key("return", 13.75, 2, w=0.75, h=2, row="home", hand=RIGHT, finger="pinky",
              second=(13.5, 2, 1, 1))
    else:
        b.key("\\", x, 2, row="upper")
    # Home row.
    x = b.key("caps", 0, 3, w=1.75, row="home", hand=LEFT, finger="pinky")
    x = b.chars("asdfghjkl;'", x, 3, "home")
    if iso:
        b.key("\\", x, 3, row="home")
    else:
        b.key("return", x, 3, w=1.75, row="home", hand=RIGHT, finger="pinky")
    # Lower row.
    if iso:
        x = b.key("shift", 0, 4, w=1.25, row="lower", hand=LEFT, finger="pinky")
        x = b.key("`", x, 4, row="lower")
    else:
        x = b.key("shift", 0, 4, w=2.25, row="lower", hand=LEFT, finger="pinky")
    x = b.chars("zxcvbnm,./", x, 4, "lower")
    b.key("rshift", x, 4, w=2.25, row="lower", hand=RIGHT, finger="pinky")
    # Bottom row.
    x = b.key("fn", 0, 5, row="bottom", hand=LEFT, finger="pinky")
    x = b.key("control", x, 5, row="bottom", hand=LEFT, finger="pinky")
    x = b.key("option", x, 5, row="bottom", hand=LEFT, finger="pinky")
    x = b.key("command", x, 5, w=1.25, row="bottom", hand=LEFT, finger="thumb")
    x = b.key("space", x, 5, w=5, row="bottom", hand=RIGHT, finger="thumb", home=True)
    x = b.key("rcommand", x, 5, w=1.25, row="bottom", hand=RIGHT, finger="thumb")
    x = b.key("roption", x, 5, row="bottom", hand=RIGHT, finger="pinky")
    b.key("left", x, 5.5, h=0.5, row="bottom", hand=RIGHT, finger="index")
    b.key("up", x + 1, 5, h=0.5, row="bottom", hand=RIGHT, finger="middle")
    b.key("down", x + 1, 5.5, h=0.5, row="bottom", hand=RIGHT, finger="middle")
    b.key("right", x + 2, 5.5, h=0.5, row="bottom", hand=RIGHT, finger="ring")
    return b.result()


def full_size():
    """A full-size Mac keyboard: main block, navigation cluster and keypad."""
    b = BoardBuilder("mac-full-ansi", "Mac keyboard with numeric keypad (ANSI)", "Apple", "approximate")
    nav = [(RIGHT, "index"), (RIGHT, "middle"), (RIGHT, "ring")]
    pad = [(RIGHT, "index"), (RIGHT, "middle"), (RIGHT, "ring"), (RIGHT, "pinky")]

    def cluster(names, x, y, row, fingers, h=1.0):
        for name, (hand, finger) in zip(names, fingers):
            if name is not None:
                b.key(name, x, y, h=h, row=row, hand=hand, finger=finger, home=False)
            x += 1

    # Function row.
    b.key("esc", 0, 0, row="function", hand=LEFT, finger="pinky", home=False)
    for n in range(1, 13):
        x = 2 + (n - 1) + 0.5 * ((n - 1) // 4)
        hand, finger = FUNCTION_FINGERS[n - 1]
        b.key("f%d" % n, x, 0, row="function", hand=hand, finger=finger, home=False)
    cluster(["f13", "f14", "f15"], 15.25, 0, "function", nav)
    cluster(["f16", "f17", "f18", "f19"], 18.5, 0, "function", pad)
    # Number row.
    x = b.chars("`1234567890-=", 0, 1.5, "number")
    b.key("delete", x, 1.5, w=2, row="number", hand=RIGHT, finger="pinky")
    cluster(["fn", "home", "pageup"], 15.25, 1.5, "number", nav)
    cluster(["kpclear", "kp=", "kp/", "kp*"], 18.5, 1.5, "number", pad)
    # Upper row.
    x = b.key("tab", 0, 2.5, w=1.5, row="upper", hand=LEFT, finger="pinky")
    x = b.chars("qwertyuiop[]", x, 2.5, "upper")
    b.key("\\", x, 2.5, w=1.5, row="upper")
    cluster(["fwddelete", "end", "pagedown"], 15.25, 2.5, "upper", nav)
    cluster(["kp7", "kp8", "kp9", "kp-"], 18.5, 2.5, "upper", pad)
    # Home row.
    x = b.key("caps", 0, 3.5, w=1.75, row="home", hand=LEFT, finger="pinky")
    x = b.chars("asdfghjkl;'", x, 3.5, "home")
    b.key("return", x, 3.5, w=2.25, row="home", hand=RIGHT, finger="pinky")
    cluster(["kp4", "kp5", "kp6", "kp+"], 18.5, 3.5, "home", pad)
    # Lower row.
    x = b.key("shift", 0, 4.5, w=2.25, row="lower", hand=LEFT, finger="pinky")
    x = b.chars("zxcvbnm,./", x, 4.5, "lower")
    b.key("rshift", x, 4.5, w=2.75, row="lower", hand=RIGHT, finger="pinky")
    cluster([None, "up", None], 15.25, 4.5, "lower", nav)
    cluster(["kp1", "kp2", "kp3"], 18.5, 4.5, "lower", pad)
    b.key("kpenter", 21.5, 4.5, h=2, row="lower", hand=RIGHT, finger="pinky", home=False)
    # Bottom row.
    x = b.key("control", 0, 5.5, w=1.25, row="bottom", hand=LEFT, finger="pinky")
    x = b.key("option", x, 5.5, w=1.25, row="bottom", hand=LEFT, finger="pinky")
    x = b.key("command", x, 5.5, w=1.25, row="bottom", hand=LEFT, finger="thumb")
    x = b.key("space", x, 5.5, w=6.25, row="bottom", hand=RIGHT, finger="thumb", home=True)
    x = b.key("rcommand", x, 5.5, w=1.25, row="bottom", hand=RIGHT, finger="thumb")
    x = b.key("roption", x, 5.5, w=1.25, row="bottom", hand=RIGHT, finger="pinky")
    b.key("rcontrol", x, 5.5, w=1.25, row="bottom", hand=RIGHT, finger="pinky")
    cluster(["left", "down", "right"], 15.25, 5.5, "bottom", nav)
    b.key("kp0", 18.5, 5.5, w=2, row="bottom", hand=RIGHT, finger="thumb", home=False)
    b.key("kp.", 20.5, 5.5, row="bottom", hand=RIGHT, finger="ring", home=False)
    return b.result()


def split_contoured():
    """A split, contoured board with thumb clusters turned toward the middle.

    Each half has six columns (an outer column of 1.25 units and five of one
    unit), a short bottom row, and a thumb cluster of six keys turned by 15
    degrees. The right half mirrors the left about x = 9.
    """
    b = BoardBuilder("kinesis-advantage360-pro", "Advantage360 Pro", "Kinesis", "approximate",
                     notes="Split contoured keyboard in its Mac mode; positions are drawn flat "
                           "and are approximate.")
    width = 18.0

    def mirror(x, w):
        return width - x - w

    # Left half, outer column first.
    left_rows = [("=", "12345", "number"), ("tab", "qwert", "upper"),
                 ("caps", "asdfg", "home"), ("shift", "zxcvb", "lower")]
    for y, (outer, keys, row) in enumerate(left_rows):
        b.key(outer, 0, y, w=1.25, row=row, hand=LEFT, finger="pinky", home=False)
        b.chars(keys, 1.25, y, row)
    x = 1.25
    for name, finger in [("`", "pinky"), ("esc", "ring"), ("left", "middle"), ("right", "index")]:
        x = b.key(name, x, 4, row="bottom", hand=LEFT, finger=finger, home=False)
    # Right half, inner column first; the outer column is on the right.
    right_rows = [("67890", "-", "number"), ("yuiop", "\\", "upper"),
                  ("hjkl;", "'", "home"), ("nm,./", "rshift", "lower")]
    for y, (keys, outer, row) in enumerate(right_rows):
        b.chars(keys, 11.75, y, row)
        b.key(outer, 16.75, y, w=1.25, row=row, hand=RIGHT, finger="pinky", home=False)
    x = 12.75
    for name, finger in [("up", "index"), ("down", "middle"), ("[", "ring"), ("]", "pinky")]:
        x = b.key(name, x, 4, row="bottom", hand=RIGHT, finger=finger, home=False)
    # Thumb clusters: two keys on top, two tall keys and a column of two small
    # keys below, turned about the cluster's outer top corner.
    pivot_x, pivot_y, angle = 5.5, 4.5, 15.0
    left_cluster = [
        ("command", 6.5, 4.5, 1, 1, False), ("option", 7.5, 4.5, 1, 1, False),
        ("delete", 5.5, 5.5, 1, 2, True), ("fwddelete", 6.5, 5.5, 1, 2, False),
        ("home", 7.5, 5.5, 1, 1, False), ("end", 7.5, 6.5, 1, 1, False),
    ]
    for name, x, y, w, h, home in left_cluster:
        b.key(name, x, y, w=w, h=h, row="thumb", hand=LEFT, finger="thumb", home=home,
              r=angle, rx=pivot_x, ry=pivot_y)
    right_cluster = [
        ("rcommand", 7.5, 4.5, 1, 1, False), ("rcontrol", 6.5, 4.5, 1, 1, False),
        ("space", 5.5, 5.5, 1, 2, True), ("return", 6.5, 5.5, 1, 2, False),
        ("pageup", 7.5, 5.5, 1, 1, False), ("pagedown", 7.5, 6.5, 1, 1, False),
    ]
    for name, x, y, w, h, home in right_cluster:
        b.key(name, mirror(x, w), y, w=w, h=h, row="thumb", hand=RIGHT, finger="thumb", home=home,
              r=-angle, rx=width - pivot_x, ry=pivot_y)
    return b.result()


def ortholinear():
    """A 4x12 ortholinear board; its two layer keys send no key code."""
    b = BoardBuilder("ortho-4x12", "Ortholinear 4×12", "Generic", "exact",
                     notes="Layer keys send no key code.")
    # One finger a column; the outer columns belong to the pinkies.
    columns = [(LEFT, "pinky"), (LEFT, "pinky"), (LEFT, "ring"), (LEFT, "middle"), (LEFT, "index"),
               (LEFT, "index"), (RIGHT, "index"), (RIGHT, "index"), (RIGHT, "middle"), (RIGHT, "ring"),
               (RIGHT, "pinky"), (RIGHT, "pinky")]
    rows = [(["tab"] + list("qwertyuiop") + ["delete"], "upper"),
            (["esc"] + list("asdfghjkl;'"), "home"),
            (["shift"] + list("zxcvbnm,./") + ["return"], "lower")]
    for y, (names, row) in enumerate(rows):
        for x, name in enumerate(names):
            hand, finger = columns[x]
            b.key(name, x, y, row=row, hand=hand, finger=finger)
    bottom = [
        ("control", 1, LEFT, "pinky", None), ("fn", 1, LEFT, "ring", None),
        ("option", 1, LEFT, "middle", None), ("command", 1, LEFT, "thumb", None),
        ("lower", 1, LEFT, "thumb", "lower"), ("space", 2, RIGHT, "thumb", None),
        ("raise", 1, RIGHT, "thumb", "raise"), ("left", 1, RIGHT, "index", None),
        ("down", 1, RIGHT, "middle", None), ("up", 1, RIGHT, "ring", None),
        ("right", 1, RIGHT, "pinky", None),
    ]
    x = 0
    for name, w, hand, finger, layer in bottom:
        x = b.key(name, x, 3, w=w, row="bottom", hand=hand, finger=finger,
                  home=(name == "space"), key_id=layer, code=layer is None)
    return b.result()


BOARDS = [laptop(iso=False), laptop(iso=True), full_size(), split_contoured(), ortholinear()]


# Layouts over the U.S. positions. Each row string lists, for the U.S. keys of
# that row in order, what the layout puts there.
QWERTY_ROWS = ["qwertyuiop[]", "asdfghjkl;'", "zxcvbnm,./"]


def letters_by_position(rows):
    legends = {}
    for us_row, row in zip(QWERTY_ROWS, rows):
        assert len(us_row) == len(row), row
        for us, ch in zip(us_row, row):
            legends[us] = US_CHARS[ch]
    return legends


def by_position(pairs):
    """Legends given as (U.S. key, unshifted, shifted) rows."""
    return {us: [a, b] for us, a, b in pairs}


def pairs(us_keys, text):
    """Pairs of legends for consecutive U.S. keys: text holds two characters per key."""
    out = []
    assert len(text) == 2 * len(us_keys), (us_keys, text)
    for i, us in enumerate(us_keys):
        out.append((us, text[2 * i], text[2 * i + 1]))
    return out


def cased(us_keys, letters):
    """Letter keys: lower case and its upper case."""
    assert len(us_keys) == len(letters), (us_keys, letters)
    return [(us, ch, ch.upper()) for us, ch in zip(us_keys, letters)]


NUMBER_KEYS = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"]


def qwerty_legends():
    codes = set()
    for board in BOARDS:
        codes.update(k["keyCode"] for k in board["keys"] if "keyCode" in k)
    by_code = {}
    for name, code in KC.items():
        if name in US_CHARS:
            by_code[code] = US_CHARS[name]
        elif name in NAMED:
            by_code[code] = [NAMED[name]]
    missing = sorted(codes - set(by_code))
    assert not missing, "no U.S. legend for key codes %s" % missing
    return {code: by_code[code] for code in sorted(codes)}


def layout(layout_id, name, legends_by_name, base="qwerty", notes=None):
    out = {"id": layout_id, "name": name}
    if base is not None:
        out["base"] = base
    if notes is not None:
        out["notes"] = notes
    out["legends"] = {KC[us]: legends for us, legends in legends_by_name.items()}
    return out


def layouts():
    result = [{"id": "qwerty", "name": "QWERTY", "legends": qwerty_legends()}]
    result.append(layout("colemak", "Colemak", letters_by_position(
        ["qwfpgjluy;[]", "arstdhneio'", "zxcvbkm,./"])))
    result.append(layout("colemak-dh", "Colemak-DH", letters_by_position(
        ["qwfpbjluy;[]", "arstgmneio'", "xcdvzkh,./"]),
        notes="Row-staggered form: the bottom row is shifted one key to the left."))
    result.append(layout("colemak-dh-matrix", "Colemak-DH (matrix)", letters_by_position(
        ["qwfpbjluy;[]", "arstgmneio'", "zxcdvkh,./"]),
        notes="For column-aligned and ortholinear boards."))
    dvorak = letters_by_position(["',.pyfgcrl/=", "aoeuidhtns-", ";qjkxbmwvz"])
    dvorak.update({"-": US_CHARS["["], "=": US_CHARS["]"]})
    result.append(layout("dvorak", "Dvorak", dvorak))
    result.append(layout("workman", "Workman", letters_by_position(
        ["qdrwbjfup;[]", "ashtgyneoi'", "zxmcvkl,./"])))

    cyrillic_upper = ["q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "[", "]"]
    cyrillic_home = ["a", "s", "d", "f", "g", "h", "j", "k", "l", ";", "'"]
    cyrillic_lower = ["z", "x", "c", "v", "b", "n", "m", ",", "."]
    russian = by_position(
        cased(cyrillic_upper, "йцукенгшщзхъ") + cased(cyrillic_home, "фывапролджэ")
        + cased(cyrillic_lower, "ячсмитьбю")
        + [("section", "ё", "Ё"), ("`", "]", "["), ("/", ".", ","), ("\\", "\\", "/")]
        + pairs(NUMBER_KEYS, "1!2\"3№4;5%6:7?8*9(0)"))
    result.append(layout("russian", "Russian", russian, notes="PC arrangement (ЙЦУКЕН)."))
    ukrainian = by_position(
        cased(cyrillic_upper, "йцукенгшщзхї") + cased(cyrillic_home, "фівапролджє")
        + cased(cyrillic_lower, "ячсмитьбю")
        + [("`", "ґ", "Ґ"), ("/", ".", ","), ("\\", "ʼ", "₴"), ("section", "\\", "/")]
        + pairs(NUMBER_KEYS, "1!2\"3№4;5%6:7?8*9(0)"))
    result.append(layout("ukrainian", "Ukrainian", ukrainian, notes="PC arrangement (ЙЦУКЕН)."))

    spanish = by_position(
        pairs(NUMBER_KEYS + ["-", "="], "1!2\"3·4$5%6&7/8(9)0='?¡¿")
        + [("[", "`", "^"), ("]", "+", "*"), (";", "ñ", "Ñ"), ("'", "´", "¨"),
           ("\\", "ç", "Ç"), (",", ",", ";"), (".", ".", ":"), ("/", "-", "_"),
           ("section", "º", "ª"), ("`", "<", ">")])
    spanish["kp."] = [","]
    result.append(layout("spanish", "Spanish", spanish, notes="ISO arrangement."))
    qwertz = by_position(
        [("y", "z", "Z"), ("z", "y", "Y")]
        + pairs(NUMBER_KEYS + ["-", "="], "1!2\"3§4$5%6&7/8(9)0=ß?´`")
        + [("[", "ü", "Ü"), ("]", "+", "*"), (";", "ö", "Ö"), ("'", "ä", "Ä"),
           ("\\", "#", "'"), (",", ",", ";"), (".", ".", ":"), ("/", "-", "_"),
           ("section", "^", "°"), ("`", "<", ">")])
    qwertz["kp."] = [","]
    result.append(layout("qwertz", "QWERTZ (German)", qwertz))
    azerty = by_position(
        [("q", "a", "A"), ("w", "z", "Z"), ("a", "q", "Q"), ("z", "w", "W"), (";", "m", "M"),
         ("m", ",", "?"), (",", ";", "."), (".", ":", "/"), ("/", "=", "+")]
        + pairs(NUMBER_KEYS + ["-", "="], "&1é2\"3'4(5§6è7!8ç9à0)°-_")
        + [("[", "^", "¨"), ("]", "$", "*"), ("'", "ù", "%"), ("\\", "`", "£"),
           ("section", "@", "#"), ("`", "<", ">")])
    azerty["kp."] = [","]
    result.append(layout("azerty", "AZERTY (French)", azerty))
    return result


def dump_board(board):
    """The board file: one key object a line, fields in the order they are read."""
    head = {k: v for k, v in board.items() if k != "keys"}
    lines = ["{"]
    for name in head:
        lines.append("  %s: %s," % (json.dumps(name), json.dumps(head[name], ensure_ascii=False)))
    lines.append('  "keys": [')
    rows = [compact(key) for key in board["keys"]]
    lines.append(",\n".join("    " + row for row in rows))
    lines.append("  ]")
    lines.append("}")
    return "\n".join(lines) + "\n"


def dump_layout(item):
    head = {k: v for k, v in item.items() if k != "legends"}
    lines = ["{"]
    for name in head:
        lines.append("  %s: %s," % (json.dumps(name), json.dumps(head[name], ensure_ascii=False)))
    lines.append('  "legends": {')
    rows = ["    %s: %s" % (json.dumps(str(code)), json.dumps(item["legends"][code], ensure_ascii=False))
            for code in sorted(item["legends"])]
    lines.append(",\n".join(rows))
    lines.append("  }")
    lines.append("}")
    return "\n".join(lines) + "\n"


def number(value):
    if isinstance(value, float) and value.is_integer():
        return int(value)
    return value


def compact(value):
    if isinstance(value, dict):
        return "{" + ", ".join("%s: %s" % (json.dumps(k), compact(v)) for k, v in value.items()) + "}"
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (int, float)):
        return json.dumps(number(value))
    return json.dumps(value, ensure_ascii=False)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def main():
    for board in BOARDS:
        write(os.path.join(RESOURCES, "Boards", board["id"] + ".json"), dump_board(board))
    for item in layouts():
        write(os.path.join(RESOURCES, "Layouts", item["id"] + ".json"), dump_layout(item))
    return 0


if __name__ == "__main__":
    sys.exit(main())
