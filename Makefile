# Convenience wrapper around CMake. `make run` and `make test` set up
# everything they need (missing Debian packages included).
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
BUILD_WEB  ?= build-web
WEB_HOST   ?= 127.0.0.1
WEB_PORT   ?= 8080
FUZZ_SECONDS ?= 60
KILL_TRIALS ?= 300
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
RUN_ARGS   ?=

.PHONY: all deps configure build run test bench test-asan fuzz soak format format-check clean web web-test web-serve web-bench

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/tumblepaw $(RUN_ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The start-up comparison first, so that the table of ratios that tp_bench
# prints after its benchmarks is the last thing on the screen.
bench: build
	xvfb-run -a -s "-screen 0 720x1280x24" bench/startup.sh $(BUILD)/tumblepaw $(BUILD)/bench/tp_bare_window
	xvfb-run -a -s "-screen 0 720x1280x24" $(BUILD)/bench/tp_bench

# The tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DTP_SANITIZE=ON -DTP_BENCH=OFF
	cmake --build $(BUILD_ASAN) -j$(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

# The fuzz targets (fuzz/), each run for FUZZ_SECONDS; they print how many
# inputs each ran and fail on a crash, a sanitizer report or a failed
# property. Built with clang 19 (libFuzzer, ASan, UBSan; asserts on) in a
# folder of their own; they read the levels that the normal build generates.
# FUZZ_ARGS passes libFuzzer options (fuzz/run.sh).
fuzz: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD) --target tp_levels -j$(JOBS)
	cmake -S . -B $(BUILD_FUZZ) -DCMAKE_C_COMPILER=/usr/bin/clang-19 -DCMAKE_CXX_COMPILER=/usr/bin/clang++-19 -DTP_FUZZ=ON \
	  -DTP_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	  -DTP_FUZZ_GENERATED_DIR=$(CURDIR)/$(BUILD)/generated
	cmake --build $(BUILD_FUZZ) --target tp_fuzzers -j$(JOBS)
	fuzz/run.sh $(BUILD_FUZZ) $(FUZZ_SECONDS) $(CURDIR)/$(BUILD)/generated

# The kill test at full length (KILL_TRIALS, default 300; CTest runs 30 as
# soak.kill_short), then the bot over every level three times in one process
# with the peak memory of each pass (CTest: soak.rss_passes).
soak: build
	python3 tests/soak/kill_test.py --binary $(BUILD)/tumblepaw --work $(BUILD)/soak-kill --trials $(KILL_TRIALS)
	$(BUILD)/tests/tp_soak_passes --data-dir $(BUILD)/soak-passes --passes 3

# The C and C++ sources in the house style (.clang-format; Debian's clang-format).
SOURCES = $(shell git ls-files '*.cpp' '*.h' '*.c' '*.hpp')
format: deps
	@clang-format -i $(SOURCES) && echo "format: $(words $(SOURCES)) files"
format-check: deps
	@clang-format --dry-run -Werror $(SOURCES) && echo "format-check: $(words $(SOURCES)) files in the house style"

# The browser build (web/Web.cmake) in $(BUILD_WEB): the WebAssembly
# dependencies built once into a prefix outside the clone
# (scripts/install-web-deps), the native build's levels, then emscripten.
# web-test runs its tests (the bot under node against the native table, the
# page in headless chromium); web-serve serves the page on WEB_HOST:WEB_PORT
# (WEB_HOST=0.0.0.0 for a phone on the same network).
EMENV = NODE_PATH=/usr/share/nodejs
web: deps
	@scripts/install-web-deps --jobs $(JOBS)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD) --target tumblepaw tp_levels -j$(JOBS)
	$(EMENV) emcmake cmake -S . -B $(BUILD_WEB) -DCMAKE_BUILD_TYPE=Release -DTP_WEB_NATIVE_BUILD=$(CURDIR)/$(BUILD)
	$(EMENV) cmake --build $(BUILD_WEB) -j$(JOBS)
	@tools/web_sizes.sh $(BUILD_WEB)
web-test: web
	@mkdir -p $(BUILD_WEB)/npm && cp tests/web/package.json $(BUILD_WEB)/npm/
	cd $(BUILD_WEB)/npm && npm install --no-audit --no-fund --loglevel=error
	cd $(BUILD_WEB) && ctest --output-on-failure
# The game's frame in headless chromium against a bare SDL2 page drawing as
# many quads (bench/web/frame_cost.mjs), after web-test's npm install.
web-bench: web-test
	$(EMENV) cmake --build $(BUILD_WEB) --target tp_bare_quads -j$(JOBS)
	node bench/web/frame_cost.mjs $(BUILD_WEB) $(BUILD_WEB)/npm
web-serve: web
	@echo "web-serve: http://$(WEB_HOST):$(WEB_PORT)/tumblepaw.html (Ctrl-C stops)"
	python3 -m http.server --bind $(WEB_HOST) --directory $(BUILD_WEB) $(WEB_PORT)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_WEB)
