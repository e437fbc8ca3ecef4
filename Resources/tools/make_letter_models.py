#!/usr/bin/env python3
"""Writes the letter models of the typing trainer (Resources/Practice/<code>.json)
from the word lists of Debian packages.

Each model holds the teaching order of a language's letters and, for every
context of two characters ("^" before a word, "$" after it), how often each
next character follows. The counts are made from the word lists below, each
word counted once; the teaching order is the language's letters by how often
they occur in those words, most frequent first, then any letter of the
alphabet that the words never use.

Word lists (install them first; the build never needs them):
    apt-get install wamerican wngerman wspanish wukrainian hunspell-ru
Run from anywhere: python3 Resources/tools/make_letter_models.py
The output is committed; the build does not run this script.
"""

import json
import os
import sys
import unicodedata
from collections import Counter, defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "Practice")

LATIN = "abcdefghijklmnopqrstuvwxyz"
UKRAINIAN = "абвгґдеєжзиіїйклмнопрстуфхцчшщьюя"
RUSSIAN = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"

# code: (word list, how its lines are read, alphabet, capitalised words kept
# (lower-cased) rather than skipped as names, letters folded into the alphabet)
LANGUAGES = {
    "en": ("/usr/share/dict/american-english", "plain", LATIN, False, {}),
    "de": ("/usr/share/dict/ngerman", "plain", LATIN + "äöüß", True, {}),
    # Accented vowels are typed with a dead key on the Spanish layout, not by a
    # key of their own: the words keep their plain vowels instead.
    "es": ("/usr/share/dict/spanish", "plain", LATIN + "ñç", False,
           {"á": "a", "é": "e", "í": "i", "ó": "o", "ú": "u", "ü": "u"}),
    "uk": ("/usr/share/dict/ukrainian", "plain", UKRAINIAN, False, {}),
    "ru": ("/usr/share/hunspell/ru_RU.dic", "hunspell", RUSSIAN, False, {}),
}

assert len(UKRAINIAN) == 33 and len(RUSSIAN) == 33


def words(path, form):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if form == "hunspell":
        lines = lines[1:]  # the first line is the entry count
    for line in lines:
        word = line.split("/", 1)[0] if form == "hunspell" else line
        word = unicodedata.normalize("NFC", word.strip())
        if word:
            yield word


def model(code):
    path, form, alphabet, keep_capitals, fold = LANGUAGES[code]
    letters = set(alphabet)
    transitions = defaultdict(Counter)
    frequency = Counter()
    seen = set()
    for word in words(path, form):
        if word[0] != word[0].lower() and not keep_capitals:
            continue  # a name
        word = "".join(fold.get(c, c) for c in word.lower())
        if len(word) < 2 or any(c not in letters for c in word) or word in seen:
            continue
        seen.add(word)
        frequency.update(word)
        a, b = "^", "^"
        for c in word + "$":
            transitions[a + b][c] += 1
            a, b = b, c
    order = sorted(letters, key=lambda c: (-frequency[c], c))
    return {
        "order": "".join(order),
        "transitions": {ctx: dict(sorted(nexts.items())) for ctx, nexts in sorted(transitions.items())},
    }, len(seen)


def main():
    os.makedirs(OUT, exist_ok=True)
    for code in LANGUAGES:
        data, count = model(code)
        with open(os.path.join(OUT, code + ".json"), "w", encoding="utf-8") as f:
            json.dump(data, f, ensure_ascii=False, separators=(",", ":"), sort_keys=True)
            f.write("\n")
        print("%s: %d words, order %s, %d contexts" % (code, count, data["order"], len(data["transitions"])),
              file=sys.stderr)


if __name__ == "__main__":
    main()
