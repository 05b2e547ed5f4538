# A thin front end over CMake: each target configures its preset once, then builds and runs.
#   make run    build and start the program in this terminal
#   make test   build and run every test (unit and end-to-end)
JOBS ?= $(shell nproc)

.PHONY: all build run test test-asan bench package lint clean

all: build

build/CMakeCache.txt:
	cmake --preset default

build: build/CMakeCache.txt
	cmake --build build -j $(JOBS)

run: build
	./build/squaring-aid

test: build
	ctest --preset default -j $(JOBS)

build-asan/CMakeCache.txt:
	cmake --preset asan

test-asan: build-asan/CMakeCache.txt
	cmake --build build-asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

build-release/CMakeCache.txt:
	cmake --preset release

bench: build-release/CMakeCache.txt
	cmake --build build-release -j $(JOBS) --target compute_bench
	./build-release/bench/compute_bench

package: build
	cd build && cpack

clean:
	rm -rf build build-asan build-release

# clang-tidy (the checks in .clang-tidy) and cppcheck over the program's sources.
SOURCES = $(wildcard screen/*.cpp registers/*.cpp table/*.cpp main/*.cpp)
lint: build/CMakeCache.txt
	echo $(SOURCES) | xargs -n 1 -P $(JOBS) clang-tidy -p build --quiet
	cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability --std=c++20 \
	  --inline-suppr --suppress=missingIncludeSystem -I . $(SOURCES)
