#!/usr/bin/env python3
"""Makes a benchmark tree of empty files, half of them pictures named *.jpg or
*.JPG, the rest other types.

  make_tree.py DIR TOP SUB FILES         TOP folders of SUB sub-folders of
                                         FILES files, plain ASCII names
  make_tree.py --intl DIR TOP SUB FILES  the same layout, with folder and file
                                         names in many scripts and languages
  make_tree.py --flat DIR FILES          FILES files straight in DIR

The --intl names mix German, French, Polish, Greek, Cyrillic and Japanese
words; some differ only in case or accents (and one only in how its accent is
encoded), and all carry digits, so sorting them by name needs a full Unicode
collation rather than a byte or ASCII compare.
"""
import os
import sys

OTHERS = ("png", "txt", "mp4", "wav")

# An odd count, so a word's place in the list says nothing about whether the
# file it names is a picture.
WORDS = (
    "Straße", "STRASSE", "Brücke", "Größe", "Müller", "Mueller", "Äpfel",
    "Übersee", "Été", "été", "Ete", "château", "Château", "forêt", "garçon",
    "crème", "Noël", "Résumé", "resume", "Cafe\u0301", "Café", "Łódź", "Lodz",
    "źródło", "żółw", "Żółw", "Kraków", "Ελλάδα", "θάλασσα", "ΘΑΛΑΣΣΑ",
    "ήλιος", "Москва", "москва", "ёлка", "Ёлка", "Щука", "写真", "東京",
    "さくら", "サクラ", "富士山", "旅行２０２４", "Ørsted", "İstanbul", "Ångström",
)
PLACES = (
    "Zürich", "Zurich", "zürich", "Gdańsk", "Kraków", "Montréal", "Ålesund",
    "Αθήνα", "Санкт-Петербург", "大阪", "Malmö", "São Paulo", "Brașov",
)
SEASONS = (
    "Frühling", "Été", "Jesień", "Зима", "春", "夏", "Φθινόπωρο", "Lato",
    "Hiver", "зима",
)


def picture_ext(f):
    return "JPG" if f % 4 == 0 else "jpg"


def ascii_tree(root, top, sub, files):
    for t in range(top):
        for s in range(sub):
            folder = os.path.join(root, f"Album {t:04d}", f"Roll_{s}")
            os.makedirs(folder, exist_ok=True)
            for f in range(files):
                if f % 2 == 0:
                    name = f"IMG_{(f * 7919) % 100003}.{picture_ext(f)}"
                else:
                    name = f"clip {f}.{OTHERS[f % len(OTHERS)]}"
                touch(os.path.join(folder, name))


def intl_tree(root, top, sub, files):
    for t in range(top):
        place = f"{PLACES[t % len(PLACES)]} {t:03d}"
        for s in range(sub):
            folder = os.path.join(root, place, f"{SEASONS[s % len(SEASONS)]}_{s}")
            os.makedirs(folder, exist_ok=True)
            for f in range(files):
                # Word and number together are unique in the folder; files
                # with the same number differ only in the word.
                stem = f"{WORDS[f % len(WORDS)]} {f // len(WORDS) + 1}"
                ext = picture_ext(f) if f % 2 == 0 else OTHERS[f % len(OTHERS)]
                touch(os.path.join(folder, f"{stem}.{ext}"))


def flat_tree(root, files):
    os.makedirs(root, exist_ok=True)
    # Made out of name order, so the list has real sorting to do.
    for f in range(files):
        n = (f * 7919) % 1000003
        if f % 2 == 0:
            name = f"IMG_{n:07d}.{picture_ext(f)}"
        else:
            name = f"clip {n}.{OTHERS[f % len(OTHERS)]}"
        touch(os.path.join(root, name))


def touch(path):
    open(path, "wb").close()


def main():
    args = sys.argv[1:]
    if args[:1] == ["--flat"] and len(args) == 3:
        flat_tree(args[1], int(args[2]))
    elif args[:1] == ["--intl"] and len(args) == 5:
        intl_tree(args[1], *map(int, args[2:]))
    elif len(args) == 4 and not args[0].startswith("--"):
        ascii_tree(args[0], *map(int, args[1:]))
    else:
        sys.exit("usage: make_tree.py [--intl] DIR TOP SUB FILES\n"
                 "       make_tree.py --flat DIR FILES")


main()
