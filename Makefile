# make run      install what is missing, build, start Plotfeed
# make test     install what is missing, build, run every test
#               (SANITIZE=1: the same with AddressSanitizer and UBSan)
# make bench    the benchmarks (not part of make test)
# make package  a Debian package
# make demo     Plotfeed against simulated cutters and a simulated serial port

SANITIZE ?= 0
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

ifeq ($(SANITIZE),1)
BUILD ?= build-sanitize
CMAKE_FLAGS += -DPLOTFEED_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
BUILD ?= build
CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif
ifneq ($(CI),)
CMAKE_FLAGS += -DPLOTFEED_WERROR=ON
endif

GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo -G Ninja)

.PHONY: run test build configure deps test-deps bench package demo clean

deps:
	@./tools/install-deps.sh

test-deps:
	@./tools/install-deps.sh --test

configure:
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then cmake -S . -B $(BUILD) $(GENERATOR) $(CMAKE_FLAGS); fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: deps
	@$(MAKE) --no-print-directory build
	./$(BUILD)/bin/plotfeed

test: test-deps
	@$(MAKE) --no-print-directory build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300

bench: test-deps
	@$(MAKE) --no-print-directory build
	cmake --build $(BUILD) --target bench

package: deps
	@$(MAKE) --no-print-directory build
	cd $(BUILD) && cpack -G DEB

demo: test-deps
	@$(MAKE) --no-print-directory build
	cmake --build $(BUILD) --target demo

clean:
	rm -rf build build-sanitize
