# Two commands matter: `make run` plays, `make test` runs every test.
BUILD      ?= build
TEST_BUILD ?= build-test
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
JOBS       ?= $(shell nproc)
# Installation: PREFIX is where the game goes, DESTDIR a staging root in
# front of it (for packagers and tests).
PREFIX     ?= /usr/local
DESTDIR    ?=

.PHONY: all deps build run test bench fuzz install uninstall deb clean

all: build

# Only what building and playing need; test, bench, deb and fuzz install
# their own tools too.
deps:
	@bash scripts/install-deps.sh run

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/bin/tovrin-trivia

# Sanitized build (AddressSanitizer + UndefinedBehaviorSanitizer), all tests through CTest.
test:
	@bash scripts/install-deps.sh test
	@cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTRIVIA_SANITIZE=ON -DBUILD_TESTING=ON >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# Optimised build of the benchmarks; runs each and prints its figures.
bench:
	@bash scripts/install-deps.sh bench
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTRIVIA_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@bash scripts/run-benchmarks.sh $(BENCH_BUILD)

# The command tovrin-trivia in PREFIX/games, the programs it starts in
# PREFIX/lib/games/tovrin-trivia, the data tools in PREFIX/bin, the shipped
# data in PREFIX/share/games/tovrin-trivia, manual pages in PREFIX/share/man.
install: build
	@bash scripts/install.sh install $(BUILD) $(PREFIX) $(DESTDIR)

# Removes exactly what `make install` wrote (it keeps a list of it).
uninstall:
	@bash scripts/install.sh uninstall $(PREFIX) $(DESTDIR)

# The Debian source and binary packages, built by dpkg-buildpackage from
# debian/ in a copy of the checkout in build-deb/, results in dist/.
deb:
	@bash scripts/install-deps.sh deb
	@bash scripts/make-deb.sh build-deb dist

# The fuzz targets of fuzz/ with libFuzzer (clang), each run for FUZZ_SECONDS
# from its committed corpus, one after the other (FUZZ_TARGETS names some).
fuzz:
	@bash scripts/install-deps.sh fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTRIVIA_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) build-deb dist
