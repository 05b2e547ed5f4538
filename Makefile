# A thin front end over CMake. Every target installs the Debian packages it needs that are
# missing (scripts/install-deps), configures its CMake preset once, builds, and runs what it
# is for: a test preset, or a CMake target that runs something.
#   make run    build the program alone and start it in this terminal
#   make test   every test: unit, end-to-end and the package, then the page in Chromium
#   make web    build the page into build-web/site; make web-serve serves it
#   make windows  cross-build the Windows program, its zip and installer into build-windows/
# PRESET picks another configuration for a target: CI builds with warnings as errors through
# `make test PRESET=ci`, `make test-asan PRESET=ci-asan` and `make fuzz PRESET=ci-fuzz`, and
# WEB_PRESET and WINDOWS_PRESET those of the page and of the Windows program:
# `make test PRESET=ci WEB_PRESET=ci-web WINDOWS_PRESET=ci-windows`.
JOBS ?= $(shell nproc)
SHELL := /bin/bash
DEPS := scripts/install-deps

# The page and the Windows program build from presets of their own, whatever PRESET says.
WEB_PRESET = web
WINDOWS_PRESET = windows
# Each preset builds in build-PRESET/, the default one in build/.
BUILD = $(if $(filter default,$(PRESET)),build,build-$(PRESET))
# $(configure): the preset configured, unless it is already; $(call prepare,DEPS): the
# packages of install-deps' target DEPS, then that.
configure = { test -f $(BUILD)/CMakeCache.txt || cmake --preset $(PRESET); }
prepare = $(DEPS) $(1) && $(configure)
# $(call build,TARGETS): the preset's build, of only TARGETS if given.
build = cmake --build $(BUILD) -j $(JOBS) $(if $(1),--target $(1))

.PHONY: all build run test test-native test-web test-windows test-asan test-debian test-terminals \
  bench package \
  lint lint-deps fuzz clean web web-deps web-serve bench-web windows look

all: build

build: PRESET = default
build:
	$(call prepare,test)
	$(call build)

# Only the program: no tests, nothing but the compiler, CMake and libtinfo needed, and quiet
# (make's progress lines are dropped; warnings and errors still show).
run: PRESET = run
run:
	@$(DEPS) run
	@$(configure) >/dev/null
	@$(call build,squaring-aid) -- --no-print-directory 2>&1 \
	  | { grep -Ev '^(\[ *[0-9]+%\] |gmake)' || true; }; exit $${PIPESTATUS[0]}
	./$(BUILD)/squaring-aid

# The native tests first, so that they run where the npm registry cannot be reached; then the
# page, even when a native test failed. Fails when either part did, saying which, and when
# anything new is in the home or the temporary folder afterwards. Each part's tests run in a
# home, temporary folder and XDG folders of their own (scripts/isolated). The packages come
# first, so that what installing them makes (systemd makes /root/.ssh) is not counted; each
# part installs what it needs again, and says so when it cannot.
test: PRESET = default
test:
	@$(DEPS) test web windows || true; \
	scripts/leftovers snapshot $(BUILD)/leftovers-before.txt; \
	native=0; web=0; windows=0; left=0; \
	$(MAKE) --no-print-directory test-native PRESET=$(PRESET) || native=1; \
	$(MAKE) --no-print-directory test-web || web=1; \
	$(MAKE) --no-print-directory test-windows || windows=1; \
	((native == 0)) || echo "make test: the native tests failed (unit, end-to-end, package)" >&2; \
	((web == 0)) || echo "make test: the page's tests failed; its build needs the npm registry" \
	  "(npm ci), emscripten and chromium" >&2; \
	((windows == 0)) || echo "make test: the Windows program's tests under wine failed" >&2; \
	scripts/leftovers compare $(BUILD)/leftovers-before.txt || left=1; \
	exit $$((native || web || windows || left))

test-native: PRESET = default
test-native:
	$(call prepare,test)
	$(call build)
	scripts/isolated $(BUILD)/test-env ctest --preset $(PRESET) -j $(JOBS)

test-web: web
	scripts/isolated build-$(WEB_PRESET)/test-env ctest --preset $(WEB_PRESET) -j $(JOBS)

test-asan: PRESET = asan
test-asan:
	$(call prepare,test-asan)
	$(call build)
	scripts/isolated $(BUILD)/test-env ctest --preset $(PRESET) -j $(JOBS)

# The README's commands on minimal Debian 12 and 13 made from scratch (needs root);
# DEBIAN=bookworm or DEBIAN=trixie tries one.
test-debian:
	$(DEPS) test-debian
	scripts/test-debian

bench: PRESET = release
bench:
	$(call prepare,bench)
	$(call build,run-bench)

# Screenshots in build-run/look/ of the program in xterm (TERM=xterm) under Xvfb, on a light
# and on a dark background, for looking at what a user sees.
look: PRESET = run
look:
	@$(DEPS) look
	@$(configure) >/dev/null
	@$(call build,squaring-aid) >/dev/null
	scripts/look $(BUILD)/squaring-aid $(BUILD)/look

# The program in nine terminal emulators under Xvfb, on white and on black: titles, the
# highlight's contrast from screenshot pixels, the table, the help key, the number left after
# quitting. Screenshots and results.txt in build-run/terminals/.
test-terminals: PRESET = run
test-terminals:
	@$(DEPS) terminals
	@$(configure) >/dev/null
	@$(call build,squaring-aid) >/dev/null
	scripts/test-terminals $(BUILD)/squaring-aid $(BUILD)/terminals

# The .deb in build-package/, checked by Debian's own checker: any error or warning fails.
package: PRESET = package
package:
	$(call prepare,package)
	$(call build)
	$(call build,deb)

# Each fuzz target for FUZZ_SECONDS, starting from its seeds; what it finds to keep goes into
# BUILD/corpus, and a crashing input into BUILD/crashes.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = fuzz_squares fuzz_line_editor fuzz_render fuzz_keys
fuzz: PRESET = fuzz
fuzz:
	$(call prepare,fuzz)
	$(call build,$(FUZZ_TARGETS))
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

# clang-format (every C and C++ file must be as .clang-format lays it out), shellcheck over the
# shell scripts, eslint over the page's and the tests' JavaScript (npm run lint), clang-tidy (the checks in .clang-tidy) over the program, the page and the
# tests, and cppcheck over the program's sources. clang-tidy reads the compile commands of the
# default build, which has the tests; the page's backend and entry point, which only Emscripten
# builds, it reads as Emscripten's compiler does, against Emscripten's system headers.
SOURCES = $(wildcard encoding/*.cpp strings/*.cpp screen/*.cpp registers/*.cpp table/*.cpp main/*.cpp terminal/*.cpp \
  terminfo/*.cpp plain/*.cpp) \
  windows/console_keys.cpp windows/console_output.cpp windows/messages.cpp
# The console probe is a Windows program: windows/clang-tidy-windows reads it.
TIDY_SOURCES = $(SOURCES) web/page_output.cpp \
  $(filter-out tests/windows/console_probe.cpp,$(wildcard tests/*/*.cpp))
TIDY_WASM_SOURCES = web/main.cpp web/page_backend.cpp
TIDY_WASM_FLAGS = -std=c++20 --target=wasm32-unknown-emscripten \
  --sysroot=/usr/share/emscripten/cache/sysroot -I .
SHELL_SCRIPTS = .ci/run scripts/install-deps scripts/check-layers scripts/test-debian scripts/make-icons \
  scripts/isolated scripts/leftovers scripts/look windows/wine-run windows/clang-tidy-windows \
  tests/e2e/leftovers.sh tests/layers/check_layers_test.sh \
  $(wildcard tests/package/*.sh) $(wildcard tests/windows/*.sh)
lint: PRESET = default
lint: lint-deps node_modules/.package-lock.json
	cmake --preset $(PRESET) >/dev/null # afresh, so that the compile commands tidy reads are today's
	scripts/check-layers
	shellcheck $(SHELL_SCRIPTS)
	npm run --silent lint
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.hpp' '*.c')
	echo $(TIDY_SOURCES) | xargs -n 1 -P $(JOBS) clang-tidy -p $(BUILD) --quiet
	echo $(TIDY_WASM_SOURCES) | xargs -n 1 -P $(JOBS) sh -c 'clang-tidy --quiet "$$0" -- $(TIDY_WASM_FLAGS)'
	cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability --std=c++20 \
	  --inline-suppr --suppress=missingIncludeSystem -I . $(SOURCES)

# The page: the program compiled with Debian's emscripten into build-web/site, with xterm.js
# from npm (package-lock.json); `npm ci` reinstalls node_modules only when the lockfile changes,
# with npm's cache in this checkout rather than the home.
node_modules/.package-lock.json: package.json package-lock.json
	npm ci --prefer-offline --no-audit --no-fund --cache build-npm-cache

web: web-deps node_modules/.package-lock.json
	test -f build-$(WEB_PRESET)/CMakeCache.txt || cmake --preset $(WEB_PRESET)
	cmake --build --preset $(WEB_PRESET) -j $(JOBS)

web-deps:
	$(DEPS) web

# Before npm ci, which lint needs for the JavaScript linter.
lint-deps:
	$(DEPS) lint

# Serves the site on 127.0.0.1, port 8080 or a free one, until Ctrl-C.
web-serve: web
	node scripts/serve.mjs build-web/site 8080

# Page load to the first prompt and Enter to the full table in headless Chromium, and the size.
bench-web: web
	node bench/web_bench.mjs

# The Windows console program, cross-built with mingw-w64: build-windows/squaring-aid.exe, its
# zip and its installer. The build (which lists the unit tests under wine) and the tests run
# in a wine prefix made in build-windows/ and removed afterwards, with the prefix's server.
windows:
	$(DEPS) windows
	test -f build-$(WINDOWS_PRESET)/CMakeCache.txt || cmake --preset $(WINDOWS_PRESET)
	scripts/isolated --wine build-$(WINDOWS_PRESET)/wineprefix build-$(WINDOWS_PRESET)/build-env \
	  cmake --build --preset $(WINDOWS_PRESET) -j $(JOBS)

test-windows: windows
	scripts/isolated --wine build-$(WINDOWS_PRESET)/wineprefix build-$(WINDOWS_PRESET)/test-env \
	  ctest --preset $(WINDOWS_PRESET) -j $(JOBS)
