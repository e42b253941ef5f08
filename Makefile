# Bondscape developer entry points. `make run` and `make test` install what is missing first.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD_DIR ?= build
TEST_BUILD_DIR ?= build/asan
BENCH_BUILD_DIR ?= build/bench
FUZZ_BUILD_DIR ?= build/fuzz
FUZZ_SECONDS ?= 60
KILL_ROUNDS ?= 200
DEMO_DIR ?= $(CURDIR)/build/demo
CCACHE := $(shell command -v ccache 2>/dev/null)
LAUNCHER := $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache,)

.PHONY: deps build run test bench fuzz fuzz-build killtest format demo clean

deps:
	@scripts/install-deps.sh

# Optimised (-O2) without debug information, each library's common headers compiled once and
# its sources in batches: the first build is the one a newcomer waits for. A changed Makefile
# configures again.
$(BUILD_DIR)/build.ninja: Makefile
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DBONDSCAPE_TESTS=OFF \
		-DBONDSCAPE_QUICK_BUILD=ON -DBONDSCAPE_UNITY=ON $(LAUNCHER)
	@touch $@

# The editor and the command-line tool only: the tests are built by `make test`. The compiler
# cache may keep objects built with a precompiled header. Two files of one library whose
# private helpers share a name break a batch, and so this build: share the helper or rename it.
build: deps $(BUILD_DIR)/build.ninja
	@export CCACHE_SLOPPINESS=pch_defines,time_macros; \
	cmake --build $(BUILD_DIR) -j $(JOBS) --target bondscape bondscape-cli

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		$(BUILD_DIR)/bin/bondscape; \
	else \
		echo "No display found: running the headless demo into $(DEMO_DIR) instead."; \
		QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bin/bondscape-cli demo $(DEMO_DIR); \
	fi

demo: build
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bin/bondscape-cli demo $(DEMO_DIR)

test: deps
	@[ -f $(TEST_BUILD_DIR)/build.ninja ] || cmake -S . -B $(TEST_BUILD_DIR) -G Ninja \
		-DCMAKE_BUILD_TYPE=Debug -DBONDSCAPE_SANITIZE=ON -DBONDSCAPE_WERROR=ON $(LAUNCHER)
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	cd $(TEST_BUILD_DIR) && QT_QPA_PLATFORM=offscreen \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

bench: deps
	@[ -f $(BENCH_BUILD_DIR)/build.ninja ] || cmake -S . -B $(BENCH_BUILD_DIR) -G Ninja \
		-DCMAKE_BUILD_TYPE=Release -DBONDSCAPE_BENCH=ON -DBONDSCAPE_TESTS=OFF $(LAUNCHER)
	cmake --build $(BENCH_BUILD_DIR) -j $(JOBS)
	@for b in $(BENCH_BUILD_DIR)/bin/bench_*; do [ -x "$$b" ] && QT_QPA_PLATFORM=offscreen "$$b"; done
	BENCH_BUILD_DIR=$(abspath $(BENCH_BUILD_DIR)) bench/compare.sh

# The libFuzzer targets in a clang build of their own; each runs FUZZ_SECONDS (default 60) at
# the lowest priority, one at a time. FUZZ_CORPUS_DIR keeps the grown corpora between runs.
fuzz-build: deps
	@[ -f $(FUZZ_BUILD_DIR)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD_DIR) \
		-G Ninja -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only" \
		-DBONDSCAPE_FUZZ=ON -DBONDSCAPE_TESTS=OFF \
		$(LAUNCHER)
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target $(addprefix fuzz_,$(notdir $(wildcard tests/fuzz/corpus/*)))

fuzz: fuzz-build
	FUZZ_BUILD_DIR=$(FUZZ_BUILD_DIR) FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz.sh

# The kill harness at full strength: KILL_ROUNDS (default 200) random SIGKILLs per writer.
killtest: deps
	@[ -f $(TEST_BUILD_DIR)/build.ninja ] || cmake -S . -B $(TEST_BUILD_DIR) -G Ninja \
		-DCMAKE_BUILD_TYPE=Debug -DBONDSCAPE_SANITIZE=ON -DBONDSCAPE_WERROR=ON $(LAUNCHER)
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS) --target cli_tests bondscape-cli
	cd $(TEST_BUILD_DIR) && QT_QPA_PLATFORM=offscreen BONDSCAPE_KILL_ROUNDS=$(KILL_ROUNDS) \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		bin/cli_tests --gtest_filter='SaveKill*'

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
