# The two everyday commands: `make run` and `make test`.
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all bootstrap configure build run test test-asan test-tsan bench fuzz install clean screenshots

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The demo directory is seeded from data/ on first use, so dak runs at once; dak's normal
# ends (the confirmed exit is status 1) end make quietly. ARGS go on dak's command line:
# `make run ARGS=/EN` shows the English texts, `make run ARGS="/CW DX27"` a CW log DX27.
ARGS ?=
run: build
	@scripts/run-demo $(BUILD)/apps/dak demo $(ARGS)

# A test without a limit of its own still ends after ten minutes.
test: build
	@cd $(BUILD) && ctest --output-on-failure --timeout 600 -j $(JOBS)

test-asan:
	@LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  $(MAKE) --no-print-directory test BUILD=build-asan CMAKE_FLAGS="-DDAK_SANITIZE=ON -DDAK_BENCH=OFF"

test-tsan:
	@$(MAKE) --no-print-directory test BUILD=build-tsan CMAKE_FLAGS="-DDAK_TSAN=ON -DDAK_BENCH=OFF"

# Every benchmark program, then a table of each result against the target in its name.
bench: build
	@scripts/bench-report $(BUILD)/bench

# The README's pictures, made anew from the real program (tests/e2e/readme_screens.sh checks
# that they still show what it draws).
screenshots: build
	@scripts/screenshots $(BUILD)/apps/dak docs/screens

# The fuzz build holds the fuzz targets and the libraries under them, not the test programs.
fuzz: bootstrap
	@CXX=clang++ cmake -S . -B build-fuzz -DDAK_FUZZ=ON -DDAK_BENCH=OFF -DDAK_TESTS=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS)

# The keyer's clock asks for real-time priority; the capability lets a normal user have it.
install: build
	@cmake --install $(BUILD)
	@command -v setcap >/dev/null && setcap cap_sys_nice+ep $(PREFIX)/bin/dak 2>/dev/null \
	  || echo "install: dak runs without real-time priority for users other than root (no setcap)"

clean:
	@rm -rf build build-asan build-tsan build-fuzz
