# The two commands of the README: `make run` and `make test`. Both install what they need first.
PRESET_RUN  ?= release
PRESET_TEST ?= $(if $(CI),ci,asan)
ARGS ?=
# Seconds each fuzz target runs after the test suite: a minute each in CI, a few seconds otherwise.
FUZZ_SECONDS ?= $(if $(CI),60,5)

.PHONY: run test build deps bench screenshots format clean package

deps:
	@scripts/install-deps

build: deps
	cmake --preset $(PRESET_RUN) >/dev/null
	cmake --build --preset $(PRESET_RUN) --target jellyfall

run: build
	@scripts/run-game build/$(PRESET_RUN)/src/jellyfall $(ARGS)

test: deps
	cmake --preset $(PRESET_TEST) >/dev/null
	cmake --build --preset $(PRESET_TEST)
	ctest --preset $(PRESET_TEST)
	cmake --preset fuzz -DJF_FUZZ_SECONDS=$(FUZZ_SECONDS) -DJF_WERROR=$(if $(CI),ON,OFF) >/dev/null
	cmake --build --preset fuzz
	ctest --preset fuzz

# The Debian package of a release build: build/release/package/jellyfall_<version>_<arch>.deb, checked by lintian.
package: deps
	cmake --preset release >/dev/null
	cmake --build --preset release --target jellyfall jellyfall_package_files
	cpack --config build/release/CPackConfig.cmake -B build/release/package
	lintian build/release/package/jellyfall_*.deb

bench: deps
	cmake --preset $(PRESET_RUN) >/dev/null
	cmake --build --preset $(PRESET_RUN)
	@for b in build/$(PRESET_RUN)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build

# A start-screen and a mid-play picture of every level, taken while its replay plays: build/screenshots/.
screenshots: build
	@scripts/screenshots build/$(PRESET_RUN)/src/jellyfall build/screenshots
