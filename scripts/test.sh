#!/usr/bin/env bash
# Installs what the build needs and refuses, before building anything, code that clang-format
# would lay out otherwise and an include with a ".." part (scripts/check_sources.sh). Then builds
# everything with warnings as errors and runs every test, then builds it again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test under them, the replays of
# the fuzz corpora (formula, engine, payslip) among them. A run that finds no test fails: a tree
# whose tests did not register never passes.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# poppler-utils reads back the PDF payslips of the printing tests; clang-format-14 is the one
# version whose layout the code keeps (another version lays some lines out otherwise).
install_packages "${levyline_packages[@]}" poppler-utils clang-format-14
cd "$levyline_root"

bash scripts/check_sources.sh

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEVYLINE_WARNINGS_AS_ERRORS=ON
cmake --build build/test -j "$(jobs)"
(cd build/test && ctest --no-tests=error --output-on-failure -j "$(jobs)")

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEVYLINE_WARNINGS_AS_ERRORS=ON \
    -DLEVYLINE_SANITIZE=ON -DLEVYLINE_BUILD_BENCHMARKS=OFF
cmake --build build/sanitize -j "$(jobs)"
# The tests carry the sanitizer options they need (see the top CMakeLists.txt).
(cd build/sanitize && ctest --no-tests=error --output-on-failure -j "$(jobs)")
