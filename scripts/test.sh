#!/usr/bin/env bash
# Installs what the build needs, builds everything with warnings as errors and runs every test,
# then builds it again with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
# under them, the replays of the fuzz corpora (formula, engine, payslip) among them.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# poppler-utils reads back the PDF payslips of the printing tests.
install_packages "${levyline_packages[@]}" poppler-utils
cd "$levyline_root"

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEVYLINE_WARNINGS_AS_ERRORS=ON
cmake --build build/test -j "$(jobs)"
(cd build/test && ctest --output-on-failure -j "$(jobs)")

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEVYLINE_WARNINGS_AS_ERRORS=ON \
    -DLEVYLINE_SANITIZE=ON -DLEVYLINE_BUILD_BENCHMARKS=OFF
cmake --build build/sanitize -j "$(jobs)"
# The tests carry the sanitizer options they need (see the top CMakeLists.txt).
(cd build/sanitize && ctest --output-on-failure -j "$(jobs)")
