# velmok: `make run` builds and starts the program; `make check` installs
# what is missing, builds both programs and runs every test; `make install`
# installs velmok (PREFIX, DESTDIR); `make package` makes the Debian package
# and the Windows zip in build/packages.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
export JOBS

.PHONY: run check build install package clean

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

# The tests are built in the tree that make run uses, in the Windows one
# and in the sanitizer one.  The Windows build comes first: its unit tests
# make the Wine prefix, and the Linux build's end-to-end suites run
# velmok-win.exe from it.
check:
	tools/install-deps check
	cmake --preset windows -DVELMOK_TESTS=ON
	cmake --build --preset windows -j $(JOBS)
	ctest --preset windows
	cmake --preset release -DVELMOK_TESTS=ON
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

package:
	tools/install-deps package
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target velmok
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS) --target velmok-win
	cd build/release && cpack -B ../packages
	cd build/windows && cpack -B ../packages
	@ls build/packages/*.deb build/packages/*.zip

clean:
	rm -rf build
