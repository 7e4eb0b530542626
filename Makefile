# Tolvenry: `make run` opens the app on the seed month, `make test` builds and tests everything.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
export NODE_PATH := /usr/share/nodejs

NATIVE := build/native
WASM := build/wasm

.PHONY: all setup native wasm web test test-core test-web test-e2e run bench fuzz clean

all: native web

setup:
	@scripts/setup.sh

native:
	@cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@$(MAKE) --no-print-directory -C $(NATIVE) -j$(JOBS)

wasm:
	@emcmake cmake -S . -B $(WASM) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@$(MAKE) --no-print-directory -C $(WASM) -j$(JOBS)

web: wasm
	@node web/build.mjs

test: setup
	@$(MAKE) --no-print-directory native web
	@$(MAKE) --no-print-directory test-core test-web test-e2e

test-core:
	@cd $(NATIVE) && ctest --output-on-failure -j$(JOBS)

test-web:
	@node --test tests/web/

test-e2e:
	@node --test --test-concurrency=1 tests/e2e/

run: setup
	@$(MAKE) --no-print-directory web
	@node scripts/serve.mjs

bench: setup
	@$(MAKE) --no-print-directory native
	@$(NATIVE)/bench/tolvenry-bench

# The parser's libFuzzer target (clang, with address and undefined-behaviour checks), run for
# FUZZ_SECONDS; new inputs it finds stay in build/fuzz/corpus. Not part of `make test`.
FUZZ_SECONDS ?= 60
fuzz: setup
	@cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTOLVENRY_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" > /dev/null
	@$(MAKE) --no-print-directory -C build/fuzz -j$(JOBS) parse-fuzz
	@mkdir -p build/fuzz/corpus
	@build/fuzz/tests/fuzz/parse-fuzz build/fuzz/corpus tests/fuzz/corpus -dict=tests/fuzz/chat.dict \
	  -max_total_time=$(FUZZ_SECONDS) -timeout=5 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1

clean:
	rm -rf build
