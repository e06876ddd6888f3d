#!/usr/bin/env python3
"""Every text key the programs' sources look up has a text in the shipped Turkish language file.

Reads the sources and lang/TR.lang on its own, without the programs' language code:
- a key written whole in the sources ("Studio.Main_StoryList");
- a key built from a section prefix: a function or lambda that puts "Studio.Main_" (or another
  section) in front of its first argument, called with a quoted name in the same file.
Prints the keys that TR.lang lacks or leaves empty and fails when there is one.

Usage: languagekeys.py <source root>
"""

import os
import re
import sys

SECTIONS = r"(?:Language|General|Quillon|Studio\.(?:Main|About|Settings)|Engine\.(?:Main|Settings))"
WHOLE_KEY = re.compile(r'"(' + SECTIONS + r'_[A-Za-z0-9_]+)"')
PREFIX = re.compile(r'"(' + SECTIONS + r'_)"')
# A function definition's name ("QString Yazi(const char *key, ...) {") or a lambda's name
# ("auto yazi = [](const char *key) {"), the nearer of the two before a prefix.
FUNCTION = re.compile(r"\b([A-Za-z_]\w*)\s*\([^;{}()]*\)\s*(?:const\s*)?\{")
LAMBDA = re.compile(r"\b(?:auto|const auto)\s+([A-Za-z_]\w*)\s*=\s*\[[^\]]*\]\s*\(")


def source_files(root):
    for folder, _, names in os.walk(os.path.join(root, "src")):
        for name in sorted(names):
            if name.endswith((".cpp", ".h")):
                yield os.path.join(folder, name)


def keys_in(text):
    keys = set(WHOLE_KEY.findall(text))
    for prefix in PREFIX.finditer(text):
        before = text[: prefix.start()]
        owners = [(m.start(), m.group(1)) for m in FUNCTION.finditer(before)]
        owners += [(m.start(), m.group(1)) for m in LAMBDA.finditer(before)]
        if not owners:
            continue
        name = max(owners)[1]
        call = re.compile(r"\b" + re.escape(name) + r'\s*\(\s*"([A-Za-z0-9_]+)"')
        for m in call.finditer(text):
            keys.add(prefix.group(1) + m.group(1))
    return keys


def language_file(path):
    """Section (lower case) -> {name: value}, by the rules of the language files."""
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", errors="replace")
    if text.startswith("\ufeff"):
        text = text[1:]
    sections = {}
    current = None
    for raw in text.split("\n"):
        line = raw.strip()
        if not line or line.startswith(";"):
            continue
        if len(line) >= 2 and line.startswith("[") and line.endswith("]"):
            name = line[1:-1].strip().lower()
            current = None if name in sections else sections.setdefault(name, {})
            continue
        if current is None or "=" not in line:
            continue
        name, value = line.split("=", 1)
        current[name.strip()] = value.strip()
    return sections


def check_reader():
    """The reader finds whole keys and keys built with a prefix, by a function or a lambda."""
    sample = r'''
QString Yazi(const char *key, const char *english)
{
    return TProYardimci::Dil(QStringLiteral("Studio.Main_") + QLatin1String(key), english);
}
void f() { label->setText(Yazi("StoryBaslik", "Story List")); }
void g() {
    auto dil = [](const char *name) { return Dil(QStringLiteral("Engine.Settings_") + name); };
    box->setText(dil("PromptHideMouse"));
    other(TProYardimci::Dil(QStringLiteral("General_OK"), QStringLiteral("OK")));
}
'''
    found = keys_in(sample)
    expected = {"Studio.Main_StoryBaslik", "Engine.Settings_PromptHideMouse", "General_OK"}
    assert found == expected, found


def main():
    check_reader()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    keys = set()
    for path in source_files(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            keys |= keys_in(f.read())
    turkish = language_file(os.path.join(root, "lang", "TR.lang"))
    missing, empty = [], []
    for key in sorted(keys):
        section, name = key.split("_", 1)
        entries = turkish.get(section.lower())
        if entries is None or name not in entries:
            missing.append(key)
        elif not entries[name]:
            empty.append(key)
    print(f"{len(keys)} keys looked up in the sources")
    if missing:
        print("missing from lang/TR.lang: " + " ".join(missing))
    if empty:
        print("empty in lang/TR.lang: " + " ".join(empty))
    if len(keys) < 100:
        print("too few keys found: the reader no longer understands the sources")
        return 1
    return 1 if missing or empty else 0


if __name__ == "__main__":
    sys.exit(main())
