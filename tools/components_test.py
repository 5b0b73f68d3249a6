#!/usr/bin/env python3
"""The components document on small trees: what it finds, what it writes, what its check stops."""

import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "components.py")

# Every tree starts from these files; a case adds or replaces some of them.
BASE_FILES = {
    "platform/ui/text.h": "class Text : public Component {\n  GP_COMPONENT(Text)\n};\n",
    "platform/ui/text.cpp": "void Text::Awake() {}\n",
    # The macro itself and a comment that names it declare nothing.
    "platform/engine/component.h": "// A component starts with GP_COMPONENT(ClassName).\n"
                                   "#define GP_COMPONENT(T) \\\n  static constexpr auto k = #T;\n",
    "match/fight.h": "class Fight : public gp::Component {\n  GP_COMPONENT(Fight)\n};\n",
    "match/fight.cpp": "void Fight::Start() {\n  Other::Call();\n}\n",
    "match/fight_moves.cpp": "int Fight::Moves(int a) { return a; }\n",
    "match/caller.cpp": "void Caller() {\n  Fight::Static(1);\n}\n",
    # Two classes made by one macro.
    "match/cycler.h": "#define CYCLER(Name) \\\n  class Name : public gp::Component { \\\n"
                      "    GP_COMPONENT(Name) \\\n  };\nCYCLER(CyclerA)\nCYCLER(CyclerB)\n",
    "services/share.h": "class Share : public gp::Component {\n  GP_COMPONENT(Share)\n};\n",
    "tools/component_reasons.txt": "# comments and blank lines are skipped\n\n"
                                   "Share   # waits for the share sheet\n"
                                   "CyclerA   # a variant\nCyclerB   # a variant\n",
}
BASE_PLACED = "Splash\tText\nGamePlay\tFight\nGamePlay\tText\n"


def run(args, files=None, placed=BASE_PLACED, write_first=True):
    """Writes the document of the base tree (when asked), applies `files`, then runs the tool."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in BASE_FILES.items():
            put(root, path, text)
        listing = os.path.join(root, "placed.txt")
        put(root, "placed.txt", BASE_PLACED)
        if write_first:
            tool(root, listing, "--write")
        for path, text in (files or {}).items():
            if text is None:
                os.remove(os.path.join(root, path))
            else:
                put(root, path, text)
        put(root, "placed.txt", placed)
        result = tool(root, listing, *args)
        doc = os.path.join(root, "docs/components.md")
        if not os.path.exists(doc):
            return result, ""
        with open(doc, encoding="utf-8") as f:
            return result, f.read()


def put(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def tool(root, listing, *args):
    return subprocess.run([sys.executable, TOOL, "--root", root, "--placed", listing, *args],
                          capture_output=True, text=True)


class ComponentsDoc(unittest.TestCase):
    def test_the_written_document(self):
        result, doc = run(["--check"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('| `Fight` | `match/fight.h`, `match/fight.cpp`, `match/fight_moves.cpp` '
                      '| "GamePlay" |', doc)
        # A file that only calls a member is none of the class's files.
        self.assertNotIn("caller.cpp", doc)
        self.assertIn('| `Text` | `platform/ui/text.h`, `platform/ui/text.cpp` '
                      '| "Splash", "GamePlay" |', doc)
        self.assertIn("| `CyclerA` | `match/cycler.h` | a variant |", doc)
        self.assertIn("| `Share` | `services/share.h` | waits for the share sheet |", doc)
        self.assertIn("4 classes, 1 placed by a scene, 3 by none.", doc)
        self.assertIn('- "GamePlay" (2): `Fight`, `Text`', doc)
        for word in ("ClassName", "`T`"):
            self.assertNotIn(word, doc)

    def test_what_the_check_stops(self):
        cases = [
            # (what changed, files, scene listing, words of the message)
            ("a scene places one more component", {}, BASE_PLACED + "GamePlay\tShare\n",
             ["docs/components.md is stale: run `make components`",
              "Share is placed by GamePlay now; remove its reason"]),
            ("a new component placed nowhere",
             {"moves/hammer.h": "class Hammer : public gp::Component {\n"
                                "  GP_COMPONENT(Hammer)\n};\n"}, BASE_PLACED,
             ["Hammer (moves/hammer.h) is placed by no scene and has no reason",
              "add 'Hammer   # why' to tools/component_reasons.txt", "is stale"]),
            ("a reason without its why",
             {"tools/component_reasons.txt": "Share\nCyclerA   # a\nCyclerB   # b\n"},
             BASE_PLACED, ["cannot read 'Share'", "Share (services/share.h) is placed by no "
                                                  "scene and has no reason"]),
            ("a reason for no class",
             {"tools/component_reasons.txt": BASE_FILES["tools/component_reasons.txt"] +
              "Gone   # was removed\n"}, BASE_PLACED,
             ["Gone is no component class of the sources"]),
            ("a scene places a type no source declares", {}, BASE_PLACED + "Splash\tMystery\n",
             ["places 'Mystery', which no GP_COMPONENT"]),
            ("a game class shadows a platform one",
             {"progress/text.h": "class Text : public gp::Component {\n"
                                 "  GP_COMPONENT(Text)\n};\n"}, BASE_PLACED,
             ["Text is declared both in progress/text.h and in platform/ui/text.h"]),
            ("the document was edited by hand",
             {"docs/components.md": "# Components\n"}, BASE_PLACED, ["is stale"]),
        ]
        for what, files, placed, words in cases:
            with self.subTest(what):
                result, _ = run(["--check"], files, placed)
                self.assertEqual(result.returncode, 1, what)
                for word in words:
                    self.assertIn(word, result.stderr)

    def test_no_document_yet(self):
        result, _ = run(["--check"], write_first=False)
        self.assertEqual(result.returncode, 1)
        self.assertIn("docs/components.md is stale: run `make components`", result.stderr)

    def test_write_brings_it_up_to_date(self):
        placed = BASE_PLACED + "MainMenu\tShare\n"
        files = {"tools/component_reasons.txt": "CyclerA   # a variant\nCyclerB   # a variant\n"}
        result, doc = run(["--write"], files, placed)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('| `Share` | `services/share.h` | "MainMenu" |', doc)

    def test_a_failing_scene_program_fails_the_check(self):
        with tempfile.TemporaryDirectory() as root:
            for path, text in BASE_FILES.items():
                put(root, path, text)
            program = os.path.join(root, "scenes.sh")
            put(root, "scenes.sh", "#!/bin/sh\necho 'scene \"GamePlay\": boom' >&2\nexit 1\n")
            os.chmod(program, 0o755)
            result = subprocess.run([sys.executable, TOOL, "--root", root, "--program", program],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 1)
            self.assertIn("boom", result.stderr)
            self.assertIn("failed (exit 1)", result.stderr)


if __name__ == "__main__":
    unittest.main()
