# Thin wrapper over the CMake presets. `make run`, `make test` and the
# other targets that need more than a compiler first install the missing
# Debian packages of their tiers (scripts/setup-deps.sh).
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),-DZANTRIVO_WERROR=ON,)
SETUP := scripts/setup-deps.sh
# The tiers the whole suite needs.
TEST_TIERS := run package test fuzz web windows
# How many checks a stage runs at once: at least eight, since most of an
# end-to-end check's time is spent waiting on a window, a child or a file.
TEST_JOBS ?= $(shell n=$(JOBS); echo $$(( n < 8 ? 8 : n )))
# A stage's output goes through tee: its status must be the stage's own.
SHELL := bash
.SHELLFLAGS := -o pipefail -c

.PHONY: all deps configure run test test-asan test-tsan test-fuzz bench fuzz clean

# The program and the files installed with it (its icons); no test libraries.
# build/ is configured the first time (`make configure` does it again); from
# then on its build reruns CMake itself when a CMake file changes, and a
# make install beside a test run in build/ leaves that run's files alone.
all: build/build.ninja
	cmake --build build -j $(JOBS) --target zantrivo zantrivo_icons
build/build.ninja:
	cmake --preset default $(WERROR) >/dev/null

deps:
	@$(SETUP) $(TEST_TIERS)

configure:
	cmake --preset default $(WERROR) >/dev/null

# make run ARGS="--scale 3" passes options.
run:
	@$(SETUP) run
	$(MAKE) all
	build/zantrivo $(ARGS)

# The whole suite: seven stages, each a build and its checks. The builds
# take turns (each has every core), and a stage's checks start as soon as
# its build is there, beside the checks of the stages before it, so the
# cores stay busy. Every stage runs even when another fails (-k); each
# one's output is printed whole when it ends (-O) and kept in
# build-suite/STAGE.log; the last line sums up the counts of them all.
SUITE := plain install asan tsan fuzz web windows
# How many builds and checks may run at once.
SUITE_JOBS ?= 6
test:
	@$(SETUP) $(TEST_TIERS)
	@rm -rf build-suite && mkdir -p build-suite
	@$(MAKE) --no-print-directory -O -k -j $(SUITE_JOBS) IN_SUITE=1 $(SUITE:%=check-%); rc=$$?; \
	  python3 tools/suite_summary.py build-suite $(SUITE); exit $$rc

# In the suite the builds take turns, in the order of the stages; a
# developer's single target builds only what it needs.
ifeq ($(IN_SUITE),1)
build-asan: | build-plain
build-tsan: | build-asan
build-fuzz: | build-tsan
build-web: | build-fuzz
build-win: | build-web
endif
# $(call log,STAGE): the stage's output, also kept for the summary.
log = $(if $(IN_SUITE),2>&1 | tee -a $(CURDIR)/build-suite/$(1).log)

.PHONY: build-plain build-asan build-tsan build-fuzz build-web build-win $(SUITE:%=check-%)

# The program, the unit tests and the end-to-end checks' tools.
build-plain:
	cmake --preset default -DZANTRIVO_TESTS=ON $(WERROR) >/dev/null
	cmake --build build -j $(JOBS)

# The plain build's unit tests and end-to-end checks.
check-plain: build-plain
	ctest --test-dir build --output-on-failure -j $(TEST_JOBS) $(call log,plain)

# Everything but the soak under ASan and UBSan, the end-to-end scripts too.
# Those run the real window, where SDL and the X and GL libraries keep
# allocations until exit, so leak checking is for the unit tests only.
test-asan: check-asan
build-asan:
	cmake --preset asan $(WERROR) >/dev/null
	cmake --build build-asan -j $(JOBS) --target zantrivo_tests zantrivo xctl
check-asan: build-asan
	ctest --test-dir build-asan --output-on-failure -j $(TEST_JOBS) -L unit -E "^Soak\\." $(call log,asan)
	ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -j $(TEST_JOBS) -L e2e $(call log,asan)

# The window checks under ThreadSanitizer, with SDL's disk audio driver so
# that the sound device's own thread runs: any report fails the pass.
TSAN_CHECKS := window|window_keys|window_seek|window_osd|signals|sound_disk
test-tsan: check-tsan
build-tsan:
	cmake --preset tsan $(WERROR) >/dev/null
	cmake --build build-tsan -j $(JOBS) --target zantrivo xctl show_numbers
check-tsan: build-tsan
	rm -f build-tsan/tsan-report.*
	E2E_AUDIODRIVER=disk TSAN_OPTIONS="halt_on_error=1 log_path=$(CURDIR)/build-tsan/tsan-report" \
	  ctest --test-dir build-tsan --output-on-failure -j $(TEST_JOBS) -L e2e -R "^e2e\\.($(TSAN_CHECKS))$$" $(call log,tsan)
	@if ls build-tsan/tsan-report.* >/dev/null 2>&1; then cat build-tsan/tsan-report.*; \
	  echo "test-tsan: ThreadSanitizer reported the races above"; exit 1; fi

# The page's rows run build-web/ in headless Chromium (make web), the last
# row the Windows build's exe under Wine (make windows). The
# previous release (BENCH_BASE, a commit) is built beside, in
# build-bench-base/ from a worktree of it, for the rows that compare; where
# it cannot be had, they show "-".
bench: windows web
	@$(SETUP) run bench
	cmake --preset bench >/dev/null
	cmake --build build-bench -j $(JOBS)
	bash tests/windows/prefix.sh build-win/zantrivo.exe >/dev/null
	@base=$${BENCH_BASE:-0cbf86e}; \
	if { [ -d build-bench-base/src ] || git worktree add --detach build-bench-base/src "$$base" >/dev/null 2>&1; } && \
	  cmake -S build-bench-base/src -B build-bench-base -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANTRIVO_TESTS=OFF >/dev/null && \
	  cmake --build build-bench-base -j $(JOBS) --target zantrivo >/dev/null; then \
	  echo "bench: the previous release is $$(git -C build-bench-base/src rev-parse --short HEAD)"; \
	else echo "bench: no previous release ($$base) to compare with"; rm -f build-bench-base/zantrivo; fi
	build-bench/bench/zantrivo_bench

fuzz:
	@$(SETUP) run fuzz
	$(MAKE) build-fuzz
build-fuzz:
	cmake --preset fuzz $(WERROR) >/dev/null
	cmake --build build-fuzz -j $(JOBS)

test-fuzz: fuzz
	$(MAKE) check-fuzz
check-fuzz: build-fuzz
	scripts/run-fuzzers.sh $(call log,fuzz)

# The show in a web page: build-web/ holds index.html, zantrivo.js and
# zantrivo.wasm; serve-web serves it for a browser on this machine, and
# test-web checks it in headless Chromium against the native build.
WEB_PORT ?= 8000
.PHONY: web serve-web test-web

web:
	@$(SETUP) run web
	$(MAKE) build-web
build-web:
	cmake --preset web $(WERROR) >/dev/null
	cmake --build build-web -j $(JOBS)

# Only the page's three files: the build folder's own stay unseen.
serve-web: web
	python3 scripts/serve_web.py build-web $(WEB_PORT)

# show_numbers, beside the native program, tells the check where the
# scenes fall.
test-web: web all
	cmake --build build -j $(JOBS) --target show_numbers
	$(MAKE) check-web
# In the suite the native program comes from the plain stage's build.
check-web: build-web $(if $(IN_SUITE),build-plain)
	python3 tests/web/web_test.py --site build-web --native build/zantrivo --golden tests/golden $(call log,web)

# The Windows program, cross-built with mingw-w64: build-win/zantrivo.exe
# and build-win/zantrivo-windows.zip. Its icon comes from the Linux
# build's make_icon; test-windows runs the exe under Wine and compares it
# with the Linux program.
.PHONY: windows test-windows

windows: all
	@$(SETUP) run windows
	cmake --build build -j $(JOBS) --target make_icon xctl show_numbers program_help
	$(MAKE) build-win
# make_icon, xctl, show_numbers and program_help come from build/ (the plain
# stage's, in the suite).
build-win: $(if $(IN_SUITE),build-plain)
	mkdir -p build-win
	build/tools/make_icon ico build-win/zantrivo.ico.new
	cmake -E copy_if_different build-win/zantrivo.ico.new build-win/zantrivo.ico
	cmake --preset windows $(WERROR) >/dev/null
	cmake --build build-win -j $(JOBS)

test-windows: windows
	$(MAKE) check-windows
check-windows: build-win
	ctest --test-dir build-win --output-on-failure $(call log,windows)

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
	@$(SETUP) run package
	$(MAKE) check-install
# In the suite build/ is the plain stage's: the program and its icons are
# built there already, and only the package is made here.
check-install: $(if $(IN_SUITE),build-plain)
	tests/dist/install.sh build $(call log,install)
	cd build && cpack $(call log,install)
	tests/dist/package.sh build $(call log,install)

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz build-web build-win build-suite
