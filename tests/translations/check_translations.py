#!/usr/bin/env python3
"""Checks that every translation is complete for the code as it is now.

Each .ts file is brought up to date with the code's texts in a scratch copy,
as `update_translations` would do it (English's, vorandelix_en.ts, with the
plural forms only), and the copy must then have a translation for every
text, with the same %1, %2... as the English. A text added to the code and
not yet translated is named, with its context.

  check_translations.py CMAKE LUPDATE GENERATE-SCRIPT PROJECT-IN WORK-DIR TS...
"""
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r"%(?:\d+|n)")


def placeholders(text):
    return sorted(set(PLACEHOLDER.findall(text or "")))


def messages(ts_path):
    """(context, source, comment) -> the <message> element, for every text."""
    found = {}
    for context in ET.parse(ts_path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            key = (name, message.findtext("source") or "", message.findtext("comment") or "")
            found[key] = message
    return found


def kind_of(message):
    translation = message.find("translation")
    return translation.get("type") if translation is not None else "unfinished"


def problems_in(ts_path, committed):
    """What is wrong in `ts_path`, the .ts brought up to date with the code;
    `committed` holds the messages of the file in the source tree, which the
    program is built from."""
    problems = []
    for key, message in messages(ts_path).items():
        name, source, _ = key
        kind = kind_of(message)
        if kind in ("vanished", "obsolete"):
            continue  # no longer in the code
        where = f"[{name}] {source!r}"
        translation = message.find("translation")
        forms = [f.text or "" for f in translation.iter("numerusform")] \
            if message.get("numerus") == "yes" else [translation.text or ""]
        if kind == "unfinished" or any(not f for f in forms):
            problems.append(f"not translated: {where}")
        elif key not in committed or kind_of(committed[key]) is not None:
            # lrelease leaves out what the file marks vanished or unfinished.
            problems.append(f"in the code, but not a finished text of the file: {where}")
        else:
            for form in forms:
                if placeholders(form) != placeholders(source):
                    problems.append(f"{where}: the translation {form!r} has "
                                    f"{placeholders(form)}, the English {placeholders(source)}")
    return problems


def main():
    cmake, lupdate, generate, project_in, work, *ts_files = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    project = os.path.join(work, "project.json")
    subprocess.run([cmake, f"-DIN_FILE={project_in}", f"-DOUT_FILE={project}", "-P", generate],
                   check=True)
    failed = False
    for ts in ts_files:
        copy = os.path.join(work, os.path.basename(ts))
        shutil.copyfile(ts, copy)
        # English translates only the plural forms: its other texts are the
        # code's own.
        plurals_only = ["-pluralonly"] if os.path.basename(ts).endswith("_en.ts") else []
        subprocess.run([lupdate, "-project", project, "-locations", "none", "-silent",
                        *plurals_only, "-ts", copy], check=True, stderr=subprocess.DEVNULL)
        problems = problems_in(copy, messages(ts))
        if problems:
            failed = True
            print(f"{ts}:")
            for problem in problems:
                print(f"  {problem}")
    if failed:
        print("Bring the .ts files up to date with "
              "`cmake --build <build-dir> --target update_translations`, "
              "then translate what is named above.")
        return 1
    print(f"complete: {', '.join(os.path.basename(t) for t in ts_files)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
