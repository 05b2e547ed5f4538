# A thin front end over CMake: each target configures its preset once, then builds and runs.
#   make run    build and start the program in this terminal
#   make test   build and run every test (unit, end-to-end and in a browser)
#   make web    build the page into build-web/site; make web-serve serves it
JOBS ?= $(shell nproc)
SHELL := /bin/bash

.PHONY: all build run test test-asan bench package lint fuzz clean web web-serve bench-web

all: build

build/CMakeCache.txt:
	cmake --preset default

build: build/CMakeCache.txt
	cmake --build build -j $(JOBS)

run: build
	./build/squaring-aid

test: build web
	ctest --preset default -j $(JOBS)
	ctest --preset web -j $(JOBS)

build-asan/CMakeCache.txt:
	cmake --preset asan

test-asan: build-asan/CMakeCache.txt
	cmake --build build-asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

build-release/CMakeCache.txt:
	cmake --preset release

bench: build-release/CMakeCache.txt
	cmake --build build-release -j $(JOBS) --target compute_bench output_bench
	./build-release/bench/compute_bench
	./build-release/bench/output_bench

package: build
	cd build && cpack

# Each fuzz target for FUZZ_SECONDS, starting from its seeds; what it finds to keep goes into
# build-fuzz/corpus, and a crashing input into build-fuzz/crashes.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = fuzz_squares fuzz_line_editor fuzz_render
build-fuzz/CMakeCache.txt:
	cmake --preset fuzz

fuzz: build-fuzz/CMakeCache.txt
	cmake --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	mkdir -p build-fuzz/crashes
	for t in $(FUZZ_TARGETS); do \
	  seeds=tests/fuzz/seeds/$${t#fuzz_}; corpus=build-fuzz/corpus/$${t#fuzz_}; \
	  mkdir -p $$corpus && cp -n $$seeds/* $$corpus/ && \
	  ./build-fuzz/tests/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=build-fuzz/crashes/$$t- $$corpus 2>&1 | grep -E '^(stat::|Done|==|SUMMARY)' \
	    ; test $${PIPESTATUS[0]} -eq 0 || exit 1; \
	done

clean:
	rm -rf build build-asan build-release build-fuzz build-web

# clang-format (every C and C++ file must be as .clang-format lays it out), clang-tidy (the
# checks in .clang-tidy) and cppcheck over the program's sources.
SOURCES = $(wildcard screen/*.cpp registers/*.cpp table/*.cpp main/*.cpp)
lint: build/CMakeCache.txt
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.hpp' '*.c')
	echo $(SOURCES) | xargs -n 1 -P $(JOBS) clang-tidy -p build --quiet
	cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability --std=c++20 \
	  --inline-suppr --suppress=missingIncludeSystem -I . $(SOURCES)

# The page: the program compiled with Debian's emscripten into build-web/site, with xterm.js
# from npm (package-lock.json); `npm ci` reinstalls node_modules only when the lockfile changes.
node_modules/.package-lock.json: package.json package-lock.json
	npm ci --prefer-offline --no-audit --no-fund

build-web/CMakeCache.txt: | node_modules/.package-lock.json
	cmake --preset web

web: node_modules/.package-lock.json build-web/CMakeCache.txt
	cmake --build --preset web -j $(JOBS)

# Serves the site on 127.0.0.1, port 8080 or a free one, until Ctrl-C.
web-serve: web
	node web/serve.mjs build-web/site 8080

# Page load to the first prompt and Enter to the full table in headless Chromium, and the size.
bench-web: web
	node bench/web_bench.mjs
