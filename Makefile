# A thin front end over CMake: each target installs the Debian packages it needs that are
# missing (scripts/install-deps), configures its preset once, then builds and runs.
#   make run    build the program alone and start it in this terminal
#   make test   build and run every test (unit, end-to-end, the package and in a browser)
#   make web    build the page into build-web/site; make web-serve serves it
# PRESET picks another configuration for a target: CI builds with warnings as errors through
# `make test PRESET=ci`, `make test-asan PRESET=ci-asan` and `make fuzz PRESET=ci-fuzz`.
JOBS ?= $(shell nproc)
SHELL := /bin/bash
DEPS := scripts/install-deps

# Each preset builds in build-PRESET/, the default one in build/.
BUILD = $(if $(filter default,$(PRESET)),build,build-$(PRESET))
CONFIGURE = test -f $(BUILD)/CMakeCache.txt || cmake --preset $(PRESET)

.PHONY: all build run test test-asan bench package lint fuzz clean web web-deps web-serve bench-web \
  look

all: build

build: PRESET = default
build:
	$(DEPS) test
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

# Only the program: no tests, nothing but the compiler, CMake and libtinfo needed, and quiet
# (make's progress lines are dropped; warnings and errors still show).
run: PRESET = run
run:
	@$(DEPS) run
	@$(CONFIGURE) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target squaring-aid -- --no-print-directory 2>&1 \
	  | { grep -Ev '^(\[ *[0-9]+%\] |gmake)' || true; }; exit $${PIPESTATUS[0]}
	./$(BUILD)/squaring-aid

# Every test: unit, end-to-end and the package in PRESET's build, then the page in Chromium.
test: PRESET = default
test: web
	$(DEPS) test
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --preset $(PRESET) -j $(JOBS)
	ctest --preset web -j $(JOBS)

test-asan: PRESET = asan
test-asan:
	$(DEPS) test-asan
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --preset $(PRESET) -j $(JOBS)

bench: PRESET = release
bench:
	$(DEPS) bench
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target compute_bench output_bench speed_bench
	./$(BUILD)/bench/compute_bench
	./$(BUILD)/bench/output_bench
	./$(BUILD)/bench/speed_bench

# Screenshots in build-run/look/ of the program in xterm (TERM=xterm) under Xvfb, on a light
# and on a dark background, for looking at what a user sees.
look: PRESET = run
look:
	@$(DEPS) look
	@$(CONFIGURE) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target squaring-aid >/dev/null
	scripts/look $(BUILD)/squaring-aid $(BUILD)/look

# The .deb in build-package/, checked by Debian's own checker: any error or warning fails.
package: PRESET = package
package:
	$(DEPS) package
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack
	lintian --fail-on error,warning $(BUILD)/squaring-aid_*.deb

# Each fuzz target for FUZZ_SECONDS, starting from its seeds; what it finds to keep goes into
# BUILD/corpus, and a crashing input into BUILD/crashes.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = fuzz_squares fuzz_line_editor fuzz_render
fuzz: PRESET = fuzz
fuzz:
	$(DEPS) fuzz
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	mkdir -p $(BUILD)/crashes
	for t in $(FUZZ_TARGETS); do \
	  seeds=tests/fuzz/seeds/$${t#fuzz_}; corpus=$(BUILD)/corpus/$${t#fuzz_}; \
	  mkdir -p $$corpus && cp -n $$seeds/* $$corpus/ && \
	  ./$(BUILD)/tests/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(BUILD)/crashes/$$t- $$corpus 2>&1 | grep -E '^(stat::|Done|==|SUMMARY)' \
	    ; test $${PIPESTATUS[0]} -eq 0 || exit 1; \
	done

clean:
	rm -rf build build-*/

# clang-format (every C and C++ file must be as .clang-format lays it out), clang-tidy (the
# checks in .clang-tidy) and cppcheck over the program's sources. clang-tidy reads the compile
# commands of the run build, which needs no test packages.
SOURCES = $(wildcard encoding/*.cpp screen/*.cpp registers/*.cpp table/*.cpp main/*.cpp terminal/*.cpp)
lint: PRESET = run
lint:
	$(DEPS) lint
	$(CONFIGURE) >/dev/null
	scripts/check-layers
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.hpp' '*.c')
	echo $(SOURCES) | xargs -n 1 -P $(JOBS) clang-tidy -p $(BUILD) --quiet
	cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability --std=c++20 \
	  --inline-suppr --suppress=missingIncludeSystem -I . $(SOURCES)

# The page: the program compiled with Debian's emscripten into build-web/site, with xterm.js
# from npm (package-lock.json); `npm ci` reinstalls node_modules only when the lockfile changes.
node_modules/.package-lock.json: package.json package-lock.json
	npm ci --prefer-offline --no-audit --no-fund

build-web/CMakeCache.txt: | node_modules/.package-lock.json
	cmake --preset web

web: web-deps node_modules/.package-lock.json build-web/CMakeCache.txt
	cmake --build --preset web -j $(JOBS)

web-deps:
	$(DEPS) web

# Serves the site on 127.0.0.1, port 8080 or a free one, until Ctrl-C.
web-serve: web
	node scripts/serve.mjs build-web/site 8080

# Page load to the first prompt and Enter to the full table in headless Chromium, and the size.
bench-web: web
	node bench/web_bench.mjs
