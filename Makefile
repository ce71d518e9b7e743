# velmok: `make run` builds and starts the program; `make check` installs
# what is missing, builds the programs and runs every test (`make
# check-linux`: the Linux program's own suites alone); `make install`
# installs velmok (PREFIX, DESTDIR); `make package` makes the Debian
# packages, the tarballs, the Windows zip and the Windows installer and the
# zips of the page and of the site in build/packages; `make bench` runs the
# benchmarks.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
export JOBS
# Two builds of one commit give the same packages, byte for byte: the times
# in them are those of the last commit, unless SOURCE_DATE_EPOCH is set.
ifeq ($(origin SOURCE_DATE_EPOCH),undefined)
SOURCE_DATE_EPOCH := $(shell git log -1 --format=%ct 2>/dev/null)
endif
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif

.PHONY: run check check-linux build install package fuzz exhaustive bench clean

# Quiet: one line before each long step, the output of a step that fails,
# and then the program, with this command's standard input.
run:
	@tools/install-deps build
	@tools/build-velmok
	@./build/release/velmok

build:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

install:
	@tools/install-deps build
	@tools/build-velmok
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# The builds of make check and make package, one preset each, in the order
# that the tests need: the Windows builds first, since their unit tests make
# the Wine prefixes; the release build (make run's tree) after the cross
# builds, since its end-to-end suites run velmok-win.exe from the Windows
# trees, the Linux cross builds' programs under qemu, and the WebAssembly
# build's velmok.js under Node and its page velmok.html in a browser.  The
# Linux cross builds are the rows of cmake/linux_processors.txt with an
# emulator, in their order.
LINUX_CROSS_BUILDS := $(shell awk '!/^#/ && NF && $$5 != "-" { print $$1 }' cmake/linux_processors.txt)
BUILDS = windows windows32 $(LINUX_CROSS_BUILDS) wasm release
# Configured by make check without -DVELMOK_TESTS=ON: the WebAssembly
# build has no tests of its own, the sanitizer preset has them on.
WITHOUT_TESTS_OPTION = wasm sanitize
# The builds whose tests make check runs in their own tree (the cross
# builds' programs are run by the release build's suites): the name of
# their part, and ctest's options.
TESTS_windows = ctest
TESTS_windows32 = ctest, 32-bit Wine
TESTS_release = ctest: all platforms' suites
TESTS_linux = ctest
TESTS_sanitize = ctest
CTEST_OPTIONS_release = -j $(JOBS)
CTEST_OPTIONS_linux = -j $(JOBS)
CTEST_OPTIONS_sanitize = -j $(JOBS)
# What make package builds in a tree, the programs that its packages carry:
# those of Linux unless named here.
PACKAGED = velmok velmok-portable
PACKAGED_windows = velmok-win
PACKAGED_windows32 = velmok-win
PACKAGED_wasm = velmok_html

# One recipe line per word of a $(foreach); options after a space where
# there are any.
define newline


endef
options = $(if $(1), $(1))
# $(call check_build,preset): the build, then its tests where it runs them.
define check_build
$(TIMED) "$(1) build" cmake --preset $(1)$(if $(filter $(1),$(WITHOUT_TESTS_OPTION)),, -DVELMOK_TESTS=ON)
$(TIMED) "$(1) build" cmake --build --preset $(1) -j $(JOBS)
$(if $(TESTS_$(1)),$(TIMED) "$(1) tests ($(TESTS_$(1)))" ctest --preset $(1)$(call options,$(CTEST_OPTIONS_$(1))))
endef
# $(call package_build,preset): the programs that its packages carry.
define package_build
cmake --preset $(1)
cmake --build --preset $(1) -j $(JOBS) --target $(or $(PACKAGED_$(1)),$(PACKAGED))
endef

# make check: every build of BUILDS, then the sanitizer build.  Each part
# is timed (tools/timed), and the list of the times ends the output.
TIMED = tools/timed
check: export VELMOK_TIMES := $(CURDIR)/build/check-times
check:
	@mkdir -p build && rm -f build/check-times
	$(TIMED) "test tools (tools/install-deps check)" tools/install-deps check
	$(foreach build,$(BUILDS) sanitize,$(call check_build,$(build))$(newline))
	@$(TIMED) --list

# The Linux program's own suites alone: the release build's, in a tree of
# its own (the preset linux) that runs no other platform's programs, and
# the sanitizer build's.  CI runs them in a Debian 13 root too
# (tools/debian13), beside make check on Debian 12.
check-linux: export VELMOK_TIMES := $(CURDIR)/build/check-times
check-linux:
	@mkdir -p build && rm -f build/check-times
	$(TIMED) "test tools (tools/install-deps check-linux)" tools/install-deps check-linux
	$(foreach build,linux sanitize,$(call check_build,$(build))$(newline))
	@$(TIMED) --list

# From each Linux build (one for each processor of
# cmake/linux_processors.txt) a Debian package of velmok and a tarball of
# velmok-portable, from each Windows build (64-bit and 32-bit) the zip and
# the installer, from the WebAssembly build the zips of the page and of the
# site (the page as an app for a web server); then the list of them.
# CPack's staging directory does not stay among them.
package:
	tools/install-deps package
	rm -rf build/packages
	$(foreach build,$(BUILDS),$(call package_build,$(build))$(newline))
	$(foreach build,$(BUILDS),cd build/$(build) && cpack -B ../packages$(newline))
	rm -rf build/packages/_CPack_Packages
	@echo "velmok: the packages:"
	@for file in build/packages/*; do echo "  $$file ($$(wc -c <"$$file") bytes)"; done

# Each fuzzer runs FUZZ_SECONDS under AddressSanitizer and
# UndefinedBehaviorSanitizer, starting from the corpus in fuzz/corpus; what
# it finds goes to build/fuzz/corpus, a failing input to build/fuzz/artifacts.
FUZZ_SECONDS ?= 120
# Every fuzz/<name>_fuzzer.cpp is a fuzzer, as fuzz/CMakeLists.txt finds them.
FUZZ_TARGETS = $(patsubst fuzz/%_fuzzer.cpp,%,$(wildcard fuzz/*_fuzzer.cpp))

fuzz:
	tools/install-deps fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target $(FUZZ_TARGETS:%=%_fuzzer)
	@for target in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$target build/fuzz/artifacts; \
	  echo "$$target: $(FUZZ_SECONDS) s"; \
	  build/fuzz/fuzz/$${target}_fuzzer -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -dict=fuzz/$$target.dict -artifact_prefix=build/fuzz/artifacts/$$target- \
	    build/fuzz/corpus/$$target fuzz/corpus/$$target 2>build/fuzz/$$target.log \
	    || { tail -40 build/fuzz/$$target.log; exit 1; }; \
	  grep -E "DONE|number_of_executed_units|average_exec_per_sec" build/fuzz/$$target.log; \
	done

# The proofs over every binary32 value, on every core.  SLICE=k (0 to 63)
# proves only the k-th 64th of the bit patterns.
exhaustive:
	tools/install-deps exhaustive
	cmake --preset release -DVELMOK_TESTS=ON
	cmake --build --preset release -j $(JOBS) --target exhaustive_proofs
	build/release/tests/exhaustive/exhaustive_proofs $(SLICE)

# The benchmarks, in their own optimised tree: the micro benchmarks of the
# console layer beside the bare library calls, then the session benchmark of
# velmok against a minimal C program (bench/README.md); then the page's size
# and its time to the menu in four browser engines beside a bare page of the
# same terminal.  BEFORE=path
# measures another build beside this one, in the same run: the build tree
# of another checkout's preset bench (its velmok, and its velmok-portable
# with the free screen clearing, $(BEFORE)/bench/velmok_portable_free_clearing,
# as "before" and "before-port"), or one velmok program.
BEFORE_PROGRAMS = $(if $(wildcard $(BEFORE)/velmok),before=$(BEFORE)/velmok \
  $(if $(wildcard $(BEFORE)/bench/velmok_portable_free_clearing),before-port=$(BEFORE)/bench/velmok_portable_free_clearing),\
  before=$(BEFORE))

bench:
	tools/install-deps bench
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	build/bench/bench/console_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	build/bench/bench/session_bench $(if $(BEFORE),$(BEFORE_PROGRAMS))
	cmake --preset wasm
	cmake --build --preset wasm -j $(JOBS) --target velmok_html
	node bench/page_bench.mjs build/wasm/velmok.html build/wasm/velmok.js build/npm/node_modules

clean:
	rm -rf build
