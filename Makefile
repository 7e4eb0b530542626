# Tolvenry: `make run` opens the app on the seed month, `make test` builds and tests everything.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
export NODE_PATH := /usr/share/nodejs

NATIVE := build/native
WASM := build/wasm

.PHONY: all setup native wasm web test test-core test-cli test-web test-e2e test-host run serve install bench fuzz clean

all: native

setup:
	@scripts/setup.sh

# The native build embeds the served files of build/web into the desktop host (and the
# local server of tolvenry-cli), so the web files are built first.
native: web
	@cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@$(MAKE) --no-print-directory -C $(NATIVE) -j$(JOBS)

wasm:
	@emcmake cmake -S . -B $(WASM) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@$(MAKE) --no-print-directory -C $(WASM) -j$(JOBS)

web: wasm
	@node web/build.mjs

test: setup
	@$(MAKE) --no-print-directory native
	@$(MAKE) --no-print-directory test-core test-cli test-web test-e2e test-host

test-core:
	@cd $(NATIVE) && ctest --output-on-failure -j$(JOBS)

# The local server under more connections than descriptors and slow clients.
test-cli:
	@node --test tests/cli/

test-web:
	@node --test tests/web/

test-e2e:
	@node --test --test-concurrency=1 tests/e2e/

# The real window under a private Xvfb display.
test-host:
	@node --test --test-concurrency=1 tests/host/

run: setup
	@$(MAKE) --no-print-directory native
	@$(NATIVE)/src/tolvenry

# The same files on http://127.0.0.1:$(PORT)/ for a browser (and its offline install).
PORT ?= 8080
serve: setup
	@$(MAKE) --no-print-directory native
	@$(NATIVE)/cli/tolvenry-cli serve --port $(PORT)

# The executables, the desktop entry and the icons (PREFIX=/usr/local; DESTDIR for packaging).
install: native
	@cmake --install $(NATIVE) --prefix $(PREFIX)

# Native benchmarks, then a generation and the page load in Chromium (the page's WebAssembly core).
bench: setup
	@$(MAKE) --no-print-directory native web
	@$(NATIVE)/bench/tolvenry-bench
	@node bench/engine.mjs
	@node bench/browser-generate.mjs
	@node bench/page-generate.mjs
	@node bench/browser-edit.mjs
	@node bench/page-load.mjs
	@node bench/browser-big-month.mjs
	@node bench/core-big-month.mjs
	@node bench/host-startup.mjs
	@node bench/ocr-accuracy.mjs

# The libFuzzer targets (clang, with address and undefined-behaviour checks): the chat parser,
# then the month and rules readers, each run for FUZZ_SECONDS; new inputs they find stay in
# build/fuzz/<target>-corpus. Not part of `make test`, which replays the fixed corpora instead.
FUZZ_SECONDS ?= 60
fuzz: setup
	@cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTOLVENRY_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" > /dev/null
	@$(MAKE) --no-print-directory -C build/fuzz -j$(JOBS) parse-fuzz records-fuzz
	@mkdir -p build/fuzz/parse-corpus build/fuzz/records-corpus
	@build/fuzz/tests/fuzz/parse-fuzz build/fuzz/parse-corpus tests/fuzz/corpus -dict=tests/fuzz/chat.dict \
	  -max_total_time=$(FUZZ_SECONDS) -timeout=5 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
	@build/fuzz/tests/fuzz/records-fuzz build/fuzz/records-corpus tests/fuzz/records-corpus -dict=tests/fuzz/records.dict \
	  -max_total_time=$(FUZZ_SECONDS) -timeout=5 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1

clean:
	rm -rf build
