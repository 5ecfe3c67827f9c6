#!/usr/bin/env bash
# Installs what the build needs, builds the program and starts it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
install_packages "${levyline_packages[@]}"
cd "$levyline_root"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEVYLINE_BUILD_TESTS=OFF
cmake --build build/release -j "$(jobs)"
echo "Everything there is so far has been built in build/release."
echo "The payslip window is not part of the build yet, so there is no program to start."
