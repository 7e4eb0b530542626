# Tolvenry: `make run` opens the app on the seed month, `make test` builds and tests everything.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
export NODE_PATH := /usr/share/nodejs

NATIVE := build/native
WASM := build/wasm

.PHONY: all setup native wasm web test test-core test-web test-e2e test-host run serve install bench clean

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
	@$(MAKE) --no-print-directory test-core test-web test-e2e test-host

test-core:
	@cd $(NATIVE) && ctest --output-on-failure -j$(JOBS)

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

bench: setup
	@$(MAKE) --no-print-directory native
	@$(NATIVE)/bench/tolvenry-bench

clean:
	rm -rf build
