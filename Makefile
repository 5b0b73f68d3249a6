# The two commands of the README: `make run` plays, `make test` builds and passes the tests.
# Make says nothing of entering and leaving directories: the output is the build's and the game's.
MAKEFLAGS += --no-print-directory
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all bootstrap configure build web serve-web test-web run test test-asan bench fuzz fuzz-build format format-check assets components clean

all: build

bootstrap:
	@bash tools/bootstrap.sh

$(BUILD_DIR)/CMakeCache.txt: | bootstrap
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: bootstrap $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

# The browser build with Debian's Emscripten: Bullet and SQLite built from Debian's sources
# once into $(WEB_DIR)/deps, then the game in $(WEB_DIR)/web: index.html with grapplore.js,
# .wasm and .data (the assets and the font), and grapplore_node.js for headless runs under node.
# `make serve-web` serves the page on http://$(WEB_HOST):$(WEB_PORT)/.
WEB_DIR ?= build-web
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 8000
web:
	@bash tools/bootstrap.sh web
	JOBS=$(JOBS) bash tools/web_deps.sh $(abspath $(WEB_DIR))
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_DIR) -j$(JOBS)

serve-web:
	python3 tools/serve_web.py $(WEB_DIR)/web --host $(WEB_HOST) --port $(WEB_PORT)

# The page of `make web` played by touch in headless Chromium (tests/web, puppeteer-core
# installed by npm ci into $(WEB_DIR)/test-node); pictures in $(WEB_DIR)/test-output.
test-web: build web
	WEB_DIR=$(abspath $(WEB_DIR)) bash tests/web/run.sh

run: build
	$(BUILD_DIR)/app/grapplore --headless --autoplay --level 1 $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS)

$(ASAN_DIR)/CMakeCache.txt: | bootstrap
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DGRAPPLORE_SANITIZE=ON -DGRAPPLORE_BENCH=OFF

# The tests that open a window. Mesa's GL driver is unloaded before the leak check runs, so its
# own allocations are reported as leaks from an unknown module: these run with the address and
# undefined-behaviour checks but without the leak check.
WINDOW_TESTS := ^RenderGolden\.|^RenderWindow|^RenderTextInput\.|^TouchWindow\.|UsableDisplay

test-asan: bootstrap $(ASAN_DIR)/CMakeCache.txt
	cmake --build $(ASAN_DIR) -j$(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j$(JOBS) -E '$(WINDOW_TESTS)'
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j$(JOBS) -R '$(WINDOW_TESTS)'

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

# libFuzzer targets in a clang build of their own: each runs FUZZ_SECONDS from its seed corpus
# (tests/fuzz/corpus/<name>, read only; what it finds goes to $(FUZZ_DIR)/corpus/<name>), and a
# crash stops with the input saved in $(FUZZ_DIR)/artifacts/<name>/.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
# Per-target times over FUZZ_SECONDS, as "name=seconds" words: FUZZ_TARGET_SECONDS="input_log=10".
FUZZ_TARGET_SECONDS ?=
FUZZ_TARGETS := $(sort $(basename $(notdir $(wildcard tests/fuzz/*.cpp))))

$(FUZZ_DIR)/CMakeCache.txt: | bootstrap
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRAPPLORE_FUZZ=ON $(CMAKE_FLAGS)

fuzz-build: bootstrap $(FUZZ_DIR)/CMakeCache.txt
	cmake --build $(FUZZ_DIR) -j$(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))

fuzz: fuzz-build
	@set -e; for t in $(FUZZ_TARGETS); do \
	  secs=$(FUZZ_SECONDS); \
	  for o in $(FUZZ_TARGET_SECONDS); do if [ "$${o%%=*}" = "$$t" ]; then secs=$${o#*=}; fi; done; \
	  mkdir -p $(FUZZ_DIR)/corpus/$$t $(FUZZ_DIR)/artifacts/$$t; \
	  echo "== fuzz_$$t, $$secs s"; \
	  $(FUZZ_DIR)/tests/fuzz/fuzz_$$t -max_total_time=$$secs -timeout=10 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/artifacts/$$t/ \
	    $(FUZZ_DIR)/corpus/$$t tests/fuzz/corpus/$$t; \
	done

# Every source folder: the program, the engine, the front-end and its windowless libraries,
# tests, benchmarks and the game's folders (game_folders.txt, the list the build reads too);
# folders not made yet are left out.
GAME_FOLDERS := $(shell sed -n '/^[[:alnum:]_]/p' game_folders.txt)
SOURCE_FOLDERS := $(wildcard app platform render media bench tests web $(GAME_FOLDERS))
SOURCES = find $(SOURCE_FOLDERS) -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z

format: bootstrap
	$(SOURCES) | xargs -0 -r clang-format -i

format-check: bootstrap
	$(SOURCES) | xargs -0 -r clang-format --dry-run -Werror

# The controllers the scripts write; commit what they produce.
assets: bootstrap
	python3 tools/make_fighter_controllers.py
	python3 tools/make_actor_controllers.py
	python3 tools/make_poses.py
	python3 tools/make_move_controllers.py

# docs/components.md from the scenes as they build and tools/component_reasons.txt; commit it.
components: configure
	cmake --build $(BUILD_DIR) -j$(JOBS) --target grapplore_scene_components
	python3 tools/components.py --program $(BUILD_DIR)/tests/support/grapplore_scene_components --write

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
