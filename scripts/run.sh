#!/usr/bin/env bash
# Installs what the build needs, builds the program and starts it. Arguments are handed to the
# program (a database file to open instead of Levyline.mdb in the user's data folder,
# ~/.local/share/levyline/).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
install_packages "${levyline_packages[@]}"
cd "$levyline_root"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEVYLINE_BUILD_TESTS=OFF \
    -DLEVYLINE_BUILD_BENCHMARKS=OFF
cmake --build build/release -j "$(jobs)"
exec build/release/src/app/levyline "$@"
