# Thin wrapper over CMake: build, play, test, bench, install, the Debian package.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4

.PHONY: all setup play test fuzz bench install deb clean

# The prefix is compiled in (the man page's paths, where --init looks last), so `make install
# PREFIX=...` configures the build for it. The door alone: the tests and the benchmark are
# built by the targets that run them.
DOOR_TARGETS = ruf manpage package_changelog
configure = cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX="$(PREFIX)"

all: setup
	$(configure) -DRUF_TESTS=OFF >/dev/null
	cmake --build build -j $(JOBS) --target $(DOOR_TARGETS)

setup:
	@scripts/setup.sh

play: all
	@mkdir -p play
	@for f in data/*; do [ -e "play/$$(basename $$f)" ] || cp "$$f" play/; done
	cd play && ../build/ruf RUF.CFG LOCAL

test: setup
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DRUF_SANITIZE=ON -DRUF_WERROR=ON >/dev/null
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

# libFuzzer targets built with clang, ASan and UBSan; each runs FUZZ_SECONDS, FUZZ_JOBS at a time.
fuzz:
	@scripts/setup.sh fuzz
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DRUF_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

bench: setup
	$(configure) -DRUF_TESTS=ON >/dev/null
	cmake --build build -j $(JOBS) --target benchmarks
	build/bench/ruf_bench

# DESTDIR stages the files under another root, for packaging.
install: all
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# ruf_<version>_<arch>.deb in this directory, from a release build of its own in build-deb/.
deb:
	@scripts/setup.sh deb
	scripts/deb.sh build-deb . $(JOBS)

clean:
	rm -rf build build-test build-fuzz build-deb
	rm -f ruf_*.deb
