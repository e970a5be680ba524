# Thin wrapper over the CMake presets. `make run`, `make test` and the
# other targets that need more than a compiler first install the missing
# Debian packages of their tiers (scripts/setup-deps.sh).
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),-DZANTRIVO_WERROR=ON,)
SETUP := scripts/setup-deps.sh
# The tiers the whole suite needs.
TEST_TIERS := run package test fuzz web windows

.PHONY: all deps configure run test test-asan test-tsan test-fuzz bench fuzz clean

# The program and the files installed with it (its icons); no test libraries.
all: configure
	cmake --build build -j $(JOBS) --target zantrivo zantrivo_icons

deps:
	@$(SETUP) $(TEST_TIERS)

configure:
	cmake --preset default $(WERROR) >/dev/null

# make run ARGS="--scale 3" passes options.
run:
	@$(SETUP) run
	$(MAKE) all
	build/zantrivo $(ARGS)

test:
	@$(SETUP) $(TEST_TIERS)
	cmake --preset default -DZANTRIVO_TESTS=ON $(WERROR) >/dev/null
	cmake --build build -j $(JOBS)
	ctest --test-dir build --output-on-failure -j $(JOBS)
	$(MAKE) test-install
	$(MAKE) test-asan
	$(MAKE) test-tsan
	$(MAKE) test-fuzz
	$(MAKE) test-web
	$(MAKE) test-windows

# Everything but the soak under ASan and UBSan, the end-to-end scripts too.
# Those run the real window, where SDL and the X and GL libraries keep
# allocations until exit, so leak checking is for the unit tests only.
test-asan:
	cmake --preset asan $(WERROR) >/dev/null
	cmake --build build-asan -j $(JOBS) --target zantrivo_tests zantrivo xctl
	ctest --test-dir build-asan --output-on-failure -j $(JOBS) -L unit -E "^Soak\\."
	ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -j $(JOBS) -L e2e

# The window checks under ThreadSanitizer, with SDL's disk audio driver so
# that the sound device's own thread runs: any report fails the pass.
TSAN_CHECKS := window|window_keys|window_seek|signals|sound_disk
test-tsan:
	cmake --preset tsan $(WERROR) >/dev/null
	cmake --build build-tsan -j $(JOBS) --target zantrivo xctl
	rm -f build-tsan/tsan-report.*
	E2E_AUDIODRIVER=disk E2E_SETTLE=6 TSAN_OPTIONS="halt_on_error=1 log_path=$(CURDIR)/build-tsan/tsan-report" \
	  ctest --test-dir build-tsan --output-on-failure -L e2e -R "^e2e\\.($(TSAN_CHECKS))$$"
	@if ls build-tsan/tsan-report.* >/dev/null 2>&1; then cat build-tsan/tsan-report.*; \
	  echo "test-tsan: ThreadSanitizer reported the races above"; exit 1; fi

# The last row runs the Windows build's exe under Wine (make windows).
bench: windows
	@$(SETUP) run bench
	cmake --preset bench >/dev/null
	cmake --build build-bench -j $(JOBS)
	bash tests/windows/prefix.sh build-win/zantrivo.exe >/dev/null
	build-bench/bench/zantrivo_bench

fuzz:
	@$(SETUP) run fuzz
	cmake --preset fuzz $(WERROR) >/dev/null
	cmake --build build-fuzz -j $(JOBS)

test-fuzz: fuzz
	scripts/run-fuzzers.sh

# The show in a web page: build-web/ holds index.html, zantrivo.js and
# zantrivo.wasm; serve-web serves it for a browser on this machine, and
# test-web checks it in headless Chromium against the native build.
WEB_PORT ?= 8000
.PHONY: web serve-web test-web

web:
	@$(SETUP) run web
	cmake --preset web $(WERROR) >/dev/null
	cmake --build build-web -j $(JOBS)

# Only the page's three files: the build folder's own stay unseen.
serve-web: web
	python3 scripts/serve_web.py build-web $(WEB_PORT)

test-web: web all
	python3 tests/web/web_test.py --site build-web --native build/zantrivo --golden tests/golden

# The Windows program, cross-built with mingw-w64: build-win/zantrivo.exe
# and build-win/zantrivo-windows.zip. Its icon comes from the Linux
# build's make_icon; test-windows runs the exe under Wine and compares it
# with the Linux program.
.PHONY: windows test-windows

windows: all
	@$(SETUP) run windows
	cmake --build build -j $(JOBS) --target make_icon xctl
	mkdir -p build-win
	build/tools/make_icon ico build-win/zantrivo.ico.new
	cmake -E copy_if_different build-win/zantrivo.ico.new build-win/zantrivo.ico
	cmake --preset windows $(WERROR) >/dev/null
	cmake --build build-win -j $(JOBS)

test-windows: windows
	ctest --test-dir build-win --output-on-failure

# Installing: PREFIX (default /usr/local) and DESTDIR as usual. Uninstall
# takes the same two and removes what install put there.
PREFIX ?= /usr/local
.PHONY: install uninstall package test-install

install: all
	cmake --install build --prefix "$(PREFIX)"

uninstall:
	cmake -DBUILD=build -DPREFIX="$(PREFIX)" -P cmake/uninstall.cmake

# build/zantrivo_<version>_amd64.deb
package:
	@$(SETUP) run package
	$(MAKE) all
	cd build && cpack

# Install into a scratch DESTDIR and run the installed show, check the
# installed files with their validators, then the Debian package.
test-install: all
	tests/dist/install.sh build
	$(MAKE) package
	tests/dist/package.sh build

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz build-web build-win
