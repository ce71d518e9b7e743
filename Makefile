# velmok: `make run` builds and starts the program; `make check` installs
# what is missing, builds both programs and runs every test.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run check build deps clean

run:
	@tools/install-deps build
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target velmok >/dev/null
	@./build/release/velmok

build:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# The Windows build comes first: its unit tests make the Wine prefix, and
# the Linux build's end-to-end suites run velmok-win.exe from it.
check:
	tools/install-deps check
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)
	ctest --preset windows
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

clean:
	rm -rf build
