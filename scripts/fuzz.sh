#!/usr/bin/env bash
# Fuzzes the formula interpreter with libFuzzer for the given number of seconds (default 600),
# starting from the corpus in fuzz/corpus; new inputs go to build/fuzz/corpus.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
install_packages "${levyline_packages[@]}" clang libclang-rt-14-dev
cd "$levyline_root"
seconds="${1:-600}"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLEVYLINE_FUZZ=ON -DLEVYLINE_SANITIZE=ON -DLEVYLINE_CORE_ONLY=ON -DLEVYLINE_BUILD_TESTS=OFF \
    -DLEVYLINE_BUILD_BENCHMARKS=OFF
cmake --build build/fuzz --target formula_fuzzer -j "$(jobs)"
mkdir -p build/fuzz/corpus
cd build/fuzz  # libFuzzer writes its logs and findings into the current folder
fuzz/formula_fuzzer -max_total_time="$seconds" -timeout=5 -max_len=1024 \
    -jobs="${FUZZ_JOBS:-$(jobs)}" -workers="${FUZZ_JOBS:-$(jobs)}" corpus "$levyline_root/fuzz/corpus"
