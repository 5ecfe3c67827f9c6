#!/usr/bin/env bash
# Installs what the build needs and refuses, before building anything, code that clang-format
# would lay out otherwise and an include with a ".." part (scripts/check_sources.sh). Then builds
# everything with warnings as errors and runs every test, then builds it again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test under them, the replays of
# the fuzz corpora (formula, engine, payslip) among them. A run that finds no test fails: a tree
# whose tests did not register never passes; so does a run with a test CTest leaves out as
# disabled. It ends by naming every test that was skipped, in each build.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# poppler-utils reads back the PDF payslips of the printing tests; clang-format-14 is the one
# version whose layout the code keeps (another version lays some lines out otherwise).
install_packages "${levyline_packages[@]}" poppler-utils clang-format-14
cd "$levyline_root"

# Runs every test of a build. A test CTest leaves out as disabled fails the run as a failing test
# does (the build refuses a Google Test disabled by its name; this is one disabled in CMake): a
# test that cannot pass where it runs says so with GTEST_SKIP(), which CTest reports as skipped:
# those are gathered in skipped_tests, to be named at the end, where they are seen.
skipped_tests=""
run_tests() {
    local build="$1"
    (cd "$build" && ctest --no-tests=error --output-on-failure -j "$(jobs)") |
        tee "$build/ctest.log"
    local disabled
    disabled="$(sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(Disabled\)$/\1/p' "$build/ctest.log")"
    if [ -n "$disabled" ]; then
        echo "Refused: these tests are disabled, so they never run; make each pass, or say with" >&2
        echo "GTEST_SKIP() why it cannot where it runs:" >&2
        echo "$disabled" | sed 's/^/    /' >&2
        exit 1
    fi
    local skipped
    skipped="$(sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/p' "$build/ctest.log")"
    if [ -n "$skipped" ]; then
        skipped_tests+="  in $build (why: $build/Testing/Temporary/LastTest.log):"$'\n'
        skipped_tests+="$(echo "$skipped" | sed 's/^/    /')"$'\n'
    fi
}

bash scripts/check_sources.sh

# The builds are the presets "test" (build/test) and "sanitize" (build/sanitize) of
# CMakePresets.json.
cmake --preset test
cmake --build build/test -j "$(jobs)"
run_tests build/test

cmake --preset sanitize
cmake --build build/sanitize -j "$(jobs)"
# The tests carry the sanitizer options they need (see the top CMakeLists.txt).
run_tests build/sanitize

if [ -n "$skipped_tests" ]; then
    echo "Every test passed, but these were skipped, so they tested nothing here:"
    printf '%s' "$skipped_tests"
fi
