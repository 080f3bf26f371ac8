# The two commands a newcomer needs are `make run` and `make test`; both set up the machine first.
BUILD_DIR   ?= build
FUZZ_DIR    ?= build-fuzz
BUILD_TYPE  ?= RelWithDebInfo
JOBS        ?= $(shell nproc)
FUZZ_SECONDS ?= 60
BUNDLE_EXE  := $(BUILD_DIR)/Vorn II Installer.app/Contents/MacOS/Vorn II Installer
# What the installer needs to start: the bundle (its executable, the trampoline, the interface module,
# the resources) and the demo CD. The tests are built by `make test` only.
RUN_TARGETS := vorn_installer authtrampoline vorn_interface_module vorn_resources vorn_demo_cd

.PHONY: all bootstrap configure build run test bench fuzz clean

all: build

bootstrap:
	scripts/bootstrap

configure:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: bootstrap configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(RUN_TARGETS)
	"$(BUNDLE_EXE)"

test: bootstrap build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The large payload the unpacking and installation figures share is made once, outside the normal build.
bench: bootstrap build
	cmake --build $(BUILD_DIR) -j $(JOBS) --target bench_payload
	bench/run $(BUILD_DIR)

fuzz: bootstrap
	cmake -S . -B $(FUZZ_DIR) -DFUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	tests/fuzz/run "$(FUZZ_DIR)" $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR)
