# Kelvo — the two everyday commands are `make run` and `make test`.
BUILD      ?= build
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
DEMO       ?= $(BUILD)/demo-data
CMAKE_GEN  := -G Ninja

.PHONY: help deps configure build run test package asan fuzz bench powerloss clean

help:
	@echo "make run      install missing packages, build, and open Kelvo on a demo data folder"
	@echo "make test     install missing packages, build and run every test (ctest)"
	@echo "make package  build the Debian package $(BUILD)/kelvo_VERSION_ARCH.deb and check it with lintian"
	@echo "make asan     build and run the tests under AddressSanitizer and UBSan (build-asan/)"
	@echo "make fuzz     build the libFuzzer targets with clang and run each for FUZZ_SECONDS (default 60)"
	@echo "make bench    build and run the benchmarks in bench/"
	@echo "make powerloss  cut the power at every file-system call of the writing commands (FUSE; see tests/powerloss/)"
	@echo "make clean    remove the build folders"

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ ! -f "$(DEMO)/tdat9.bin" ]; then \
	  echo "Creating a demo data folder in $(DEMO)"; \
	  $(BUILD)/src/cli/kelvo-cli demo "$(DEMO)" > /dev/null || exit 1; \
	fi
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display is available, so the Kelvo window cannot open here."; \
	  echo "Run it on a desktop, or with a virtual display:  xvfb-run -a make run"; \
	  echo "The demo data folder is $(DEMO); kelvo-cli --data $(DEMO) info describes it."; \
	  exit 1; \
	fi
	$(BUILD)/src/kelvo "$(DEMO)"

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

package: build
	rm -f $(BUILD)/kelvo_*.deb
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error $(BUILD)/kelvo_*.deb
	@echo "Install with:  sudo apt-get install ./$$(ls $(BUILD)/kelvo_*.deb)"

asan: deps
	cmake -S . -B build-asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKELVO_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure -j $(JOBS)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	CC=clang CXX=clang++ cmake -S . -B build-fuzz-search $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_FUZZ=ON -DKELVO_FUZZ_ASAN=OFF
	cmake --build build-fuzz-search -j $(JOBS) --target fuzzers
	bash tests/fuzz/run_all.sh build-fuzz $(FUZZ_SECONDS) build-fuzz-search

bench: build
	$(BUILD)/bench/kelvo-bench

# The crash points, then the mutation check that proves they can fail (skipped without FUSE).
powerloss: configure
	cmake --build $(BUILD) -j $(JOBS) --target kelvo-cli
	@if grep -q 'build tests/powerloss/powerloss_fs:' $(BUILD)/build.ninja; then \
	  cmake --build $(BUILD) -j $(JOBS) --target powerloss_fs; fi
	python3 tests/powerloss/run_crash_points.py --fs $(BUILD)/tests/powerloss/powerloss_fs \
	  --cli $(BUILD)/src/cli/kelvo-cli --mutation dir $(POWERLOSS_ARGS)

clean:
	rm -rf $(BUILD) build-asan build-fuzz build-fuzz-search
