# Tolvenry: `make run` opens the app on the seed month, `make test` builds and tests everything.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
export NODE_PATH := /usr/share/nodejs

NATIVE := build/native
WASM := build/wasm

.PHONY: all setup native wasm web test test-core test-web test-e2e run bench clean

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
	@$(MAKE) --no-print-directory native web
	@$(NATIVE)/bench/tolvenry-bench
	@node bench/page-load.mjs

clean:
	rm -rf build
