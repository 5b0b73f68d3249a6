#!/usr/bin/env python3
"""The include check on small trees: what it lets through, what it stops and what it says."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_includes.py")

# Every tree starts from these files; a case adds or replaces some of them.
BASE_FILES = {
    "platform/engine/engine.h": "#pragma once\n",
    "platform/store/store.h": "#pragma once\n",
    "platform/ui/button.h": '#pragma once\n#include "platform/engine/engine.h"\n',
    "common/types.h": '#pragma once\n#include "platform/engine/engine.h"\n',
    "match/fight.h": '#pragma once\n#include "common/types.h"\n#include "match/fight_parts.h"\n',
    "match/fight_parts.h": "#pragma once\n#include <vector>\n",
    "match/fight.cpp": '#include "match/fight.h"\n#include "fight_parts.h"\n',
    "tests/match/fight_test.cpp": '#include "match/fight.h"\n#include "platform/ui/button.h"\n',
}

BASE_EDGES = """\
# comment lines and blank lines are skipped

platform/ui -> platform/engine   # widgets are components
common -> platform/engine   # the references
match -> common   # shared types
tests/match -> match   # under test
tests/match -> platform/*   # what a case builds
"""

# A hub with its door, reached from its own folder, through the door, and by one listed file.
HUB_FILES = {
    "moves/combo.h": '#pragma once\n#include "moves/combo_state.h"\n',
    "moves/combo_state.h": "#pragma once\n",
    "moves/defend.cpp": '#include "moves/combo.h"\n',
    "match/fight.cpp": '#include "match/fight.h"\n#include "moves/combo_state.h"\n',
    "match/referee.cpp": '#include "moves/combo.h"\n',
}
HUB_EDGES = BASE_EDGES + """\
match -> moves   # the combo's flags
hub moves/combo.h door moves/combo_state.h   # the flags
moves/combo.h <- match/referee.cpp   # ends the round
"""


def run_check(files, edges=BASE_EDGES):
    with tempfile.TemporaryDirectory() as root:
        tree = dict(BASE_FILES)
        tree.update(files)
        tree["tools/include_edges.txt"] = edges
        for path, text in tree.items():
            if text is None:
                continue
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        # Build trees inside the repository, at the top or deeper, hold CMake's own probe
        # sources: never read.
        for build in ("build", os.path.join("out", "debug")):
            os.makedirs(os.path.join(root, build, "CMakeFiles"))
            open(os.path.join(root, build, "CMakeCache.txt"), "w").close()
            with open(os.path.join(root, build, "CMakeFiles", "probe.cpp"), "w") as f:
                f.write('#include "nowhere.h"\n')
        done = subprocess.run([sys.executable, CHECK, "--root", root],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class IncludeCheck(unittest.TestCase):
    def test_todays_tree_passes(self):
        code, out = run_check({})
        self.assertEqual(code, 0, out)
        self.assertIn("all includes allowed", out)

    def test_faults_name_the_place_and_the_way_to_allow_it(self):
        cases = [
            ("an include against the direction",
             {"platform/engine/engine.h": '#pragma once\n\n#include "match/fight.h"\n'}, BASE_EDGES,
             ['platform/engine/engine.h:3: #include "match/fight.h": platform/engine may not '
              "include match.", "platform/engine -> match   # why"]),
            ("a facility reaching one it is not linked to",
             {"platform/ui/button.h": '#pragma once\n#include "platform/store/store.h"\n'
                                      '#include "platform/engine/engine.h"\n'}, BASE_EDGES,
             ['platform/ui/button.h:2: #include "platform/store/store.h": platform/ui may not '
              "include platform/store."]),
            ("a game folder and a platform facility listed for tests only",
             {"match/fight.cpp": '#include "match/fight.h"\n#include "platform/ui/button.h"\n'},
             BASE_EDGES, ['match/fight.cpp:2: #include "platform/ui/button.h": match may not '
                          "include platform/ui."]),
            ("an include of a file that does not exist",
             {"match/fight.cpp": '#include "match/fight.h"\n#include "match/gone.h"\n'},
             BASE_EDGES, ['match/fight.cpp:2: #include "match/gone.h" names no file']),
            ("an edge no include uses",
             {}, BASE_EDGES + "match -> platform/store   # nobody\n",
             ["tools/include_edges.txt:8: 'match -> platform/store' is used by no include"]),
            ("an edge without its reason",
             {}, BASE_EDGES + "match -> platform/engine\n",
             ["tools/include_edges.txt:8: 'match -> platform/engine' says no reason"]),
            ("a line that is no edge",
             {}, BASE_EDGES + "match includes common\n",
             ["tools/include_edges.txt:8: cannot read 'match includes common'"]),
            ("an edge listed twice",
             {}, BASE_EDGES + "match -> common   # again\n",
             ["tools/include_edges.txt:8: 'match -> common' is listed twice (first on line 5)"]),
        ]
        for name, files, edges, expected in cases:
            with self.subTest(name):
                code, out = run_check(files, edges)
                self.assertEqual(code, 1, out)
                for text in expected:
                    self.assertIn(text, out)

    def test_a_hub_is_reached_through_its_door(self):
        code, out = run_check(HUB_FILES, HUB_EDGES)
        self.assertEqual(code, 0, out)
        cases = [
            ("a file not listed includes the hub",
             {"match/fight.cpp": '#include "match/fight.h"\n#include "moves/combo.h"\n'}, HUB_EDGES,
             ['match/fight.cpp:2: #include "moves/combo.h": outside moves/ the hub moves/combo.h is '
              "reached through its door moves/combo_state.h.",
              "moves/combo.h <- match/fight.cpp   # why"]),
            ("a hub user no include needs",
             {"match/referee.cpp": '#include "moves/combo_state.h"\n'}, HUB_EDGES,
             ["tools/include_edges.txt:10: 'moves/combo.h <- match/referee.cpp' is used by no "
              "include"]),
            ("a user of a header declared no hub",
             {}, HUB_EDGES + "match/fight.h <- tests/*   # nobody\n",
             ["'match/fight.h <- tests/*': match/fight.h is declared no hub"]),
            ("a hub whose door is missing",
             {"moves/combo_state.h": None, "moves/combo.h": "#pragma once\n",
              "match/fight.cpp": '#include "match/fight.h"\n#include "moves/combo.h"\n'},
             HUB_EDGES.replace("match/referee.cpp", "match/*"),
             ["tools/include_edges.txt:9: the hub's moves/combo_state.h is no file"]),
        ]
        for name, files, edges, expected in cases:
            with self.subTest(name):
                tree = dict(HUB_FILES)
                tree.update(files)
                code, out = run_check(tree, edges)
                self.assertEqual(code, 1, out)
                for text in expected:
                    self.assertIn(text, out)

    def test_a_commented_out_include_and_an_angle_include_are_not_edges(self):
        code, out = run_check({"match/fight.cpp": '#include "match/fight.h"\n'
                                                  '// #include "platform/store/store.h"\n'
                                                  "#include <platform/store/store.h>\n"})
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
