# SPDX-License-Identifier: GPL-3.0-or-later
# make run      install what building and running need, build, start Plotfeed
# make test     install what the tests need too, build with the tests, run them,
#               and name each skipped test with its reason
#               (SANITIZE=1: the same with AddressSanitizer and UBSan)
# make bench    the benchmarks (not part of make test)
# make package  a Debian package
# make demo     Plotfeed against simulated cutters and a simulated serial port
#
# Every target configures its build folder when needed (tools/configure.sh):
# when it has no build files yet, or when the settings changed. run and
# package build without tests and benchmarks, unless the folder already has
# them from an earlier make test or make bench.

SANITIZE ?= 0
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# CMAKE_FLAGS given on the command line come after ours, so they win.
ifeq ($(SANITIZE),1)
BUILD ?= build-sanitize
FLAGS := -DPLOTFEED_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
BUILD ?= build
FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif
ifneq ($(CI),)
FLAGS += -DPLOTFEED_WERROR=ON
endif
FLAGS += $(CMAKE_FLAGS)

# What each target needs configured: tests, benchmarks (ON or OFF).
TESTS ?= OFF
BENCH ?= OFF

.PHONY: run test build configure deps package-deps test-deps bench-deps bench package demo clean

deps:
	@./tools/install-deps.sh

package-deps:
	@./tools/install-deps.sh --package

test-deps:
	@./tools/install-deps.sh --test

bench-deps:
	@./tools/install-deps.sh --test --bench

configure:
	@./tools/configure.sh $(BUILD) $(TESTS) $(BENCH) $(FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: deps
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target plotfeed
	./$(BUILD)/bin/plotfeed

# After the tests, each skipped one with its reason (ctest says only
# "Skipped"); the status stays ctest's.
JUNIT := Testing/plotfeed-tests.xml

test: test-deps
	@$(MAKE) --no-print-directory build TESTS=ON
	@rm -f $(BUILD)/$(JUNIT)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300 --output-junit $(JUNIT); \
	  status=$$?; [ ! -f $(BUILD)/$(JUNIT) ] || ./tools/skipped-tests.sh $(BUILD)/$(JUNIT); exit $$status

bench: bench-deps
	@$(MAKE) --no-print-directory build TESTS=ON BENCH=ON
	cmake --build $(BUILD) --target bench

package: package-deps
	@$(MAKE) --no-print-directory build
	cd $(BUILD) && cpack -G DEB

demo: test-deps
	@$(MAKE) --no-print-directory build TESTS=ON
	cmake --build $(BUILD) --target demo

clean:
	rm -rf build build-sanitize build-run
