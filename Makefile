# Convenience wrapper around CMake. `make run` and `make test` set up
# everything they need (missing Debian packages included).
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
RUN_ARGS   ?=

.PHONY: all deps configure build run test bench test-asan format format-check clean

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

bench: build
	xvfb-run -a -s "-screen 0 720x1280x24" $(BUILD)/bench/tp_bench
	xvfb-run -a -s "-screen 0 720x1280x24" bench/startup.sh $(BUILD)/tumblepaw $(BUILD)/bench/tp_bare_window

# The tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DTP_SANITIZE=ON -DTP_BENCH=OFF
	cmake --build $(BUILD_ASAN) -j$(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

# The C and C++ sources in the house style (.clang-format; Debian's clang-format).
SOURCES = $(shell git ls-files '*.cpp' '*.h' '*.c' '*.hpp')
format: deps
	@clang-format -i $(SOURCES) && echo "format: $(words $(SOURCES)) files"
format-check: deps
	@clang-format --dry-run -Werror $(SOURCES) && echo "format-check: $(words $(SOURCES)) files in the house style"

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
