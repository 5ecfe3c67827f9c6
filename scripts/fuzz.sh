#!/usr/bin/env bash
# Fuzzes with libFuzzer (clang) under AddressSanitizer and UndefinedBehaviorSanitizer:
#   scripts/fuzz.sh [SECONDS]          every target in turn, SECONDS each (default 600)
#   scripts/fuzz.sh TARGET [SECONDS]   one target: formula, engine or payslip
# Each target starts from its seed corpus in fuzz/ and keeps its work in build/fuzz/TARGET:
# new inputs in corpus/, crashes and the job logs (fuzz-N.log) beside it. FUZZ_JOBS sets the
# jobs per target (default: the number of processors), FUZZ_BUILD the build folder.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
install_packages "${levyline_packages[@]}" clang libclang-rt-14-dev
cd "$levyline_root"

usage() {
    echo "usage: scripts/fuzz.sh [SECONDS] | scripts/fuzz.sh formula|engine|payslip [SECONDS]" >&2
    exit 2
}
whole_seconds() { [[ "$1" =~ ^[0-9]+$ ]] || usage; }

targets=(formula engine payslip)
seconds=600
case "${1:-}" in
    "") ;;
    formula | engine | payslip)
        targets=("$1")
        seconds="${2:-600}"
        ;;
    *) seconds="$1" ;;
esac
whole_seconds "$seconds"

build="$(realpath -m "${FUZZ_BUILD:-build/fuzz}")"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLEVYLINE_FUZZ=ON -DLEVYLINE_SANITIZE=ON -DLEVYLINE_CORE_ONLY=OFF -DLEVYLINE_BUILD_TESTS=OFF \
    -DLEVYLINE_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$(jobs)" --target "${targets[@]/%/_fuzzer}"

status=0
for target in "${targets[@]}"; do
    seeds="$levyline_root/fuzz/corpus-$target"
    max_len=4096
    if [ "$target" = formula ]; then
        seeds="$levyline_root/fuzz/corpus"
        max_len=1024
    fi
    options=(-max_total_time="$seconds" -timeout=5 -max_len="$max_len"
        -jobs="${FUZZ_JOBS:-$(jobs)}" -workers="${FUZZ_JOBS:-$(jobs)}")
    if [ -f "fuzz/$target.dict" ]; then options+=(-dict="$levyline_root/fuzz/$target.dict"); fi
    mkdir -p "$build/$target/corpus"
    echo "Fuzzing $target for $seconds seconds in $build/$target"
    # libFuzzer writes its logs and findings into the current folder.
    (cd "$build/$target" && "$build/fuzz/${target}_fuzzer" "${options[@]}" corpus "$seeds") ||
        status=1
done
exit "$status"
