#!/usr/bin/env bash
# Compares what two revisions work out, case by case, with the cases of the differential check:
#
#   scripts/compare_builds.sh REV_A REV_B N [M]
#
# builds each revision (a commit, a branch, or "." for the working tree as it stands) in Release
# in a git worktree under build/compare/, runs levyline-differential on engine seeds 1 to N and
# payslip seeds 1 to M (default N/10) in both, and compares every "KIND SEED HASH" line. It
# prints the number of cases compared and every case that differs, with the first difference
# shown whole (its inputs and the two records). Exit status 0 when every case agrees, 1 when
# some differ, 2 when the comparison could not be made.
#
# Both revisions must hold the check (tools/levyline_differential.cpp and its CMake lines). The
# cases are REV_B's: its case sources are copied over REV_A's worktree, so that both builds run
# the same cases even when the check itself has changed between them. The working tree as REV_A
# is not written over: its case sources must then be REV_B's already.
#
# The worktrees and their builds stay for the next comparison (a second run builds only what
# changed); `git worktree remove --force build/compare/rev-SHA` removes one. COMPARE_JOBS sets the
# processes per build (default: the number of processors).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$levyline_root"

usage() {
    echo "usage: scripts/compare_builds.sh REV_A REV_B ENGINE_CASES [PAYSLIP_CASES]" >&2
    exit 2
}
[ $# -ge 3 ] && [ $# -le 4 ] || usage
[[ "$3" =~ ^[0-9]+$ ]] || usage
engine_cases="$3"
payslip_cases="${4:-$((engine_cases / 10))}"
[[ "$payslip_cases" =~ ^[0-9]+$ ]] || usage
parallel="${COMPARE_JOBS:-$(jobs)}"

# The case sources of the check, the same in both builds.
harness=(tests/engines/differential.h tests/engines/differential.cpp tests/engines/engine_cases.h
    tests/engines/engine_cases.cpp tests/payslip/payslip_cases.h tests/payslip/payslip_cases.cpp
    tools/levyline_differential.cpp)

compare_root="$levyline_root/build/compare"
mkdir -p "$compare_root"

# The source folder of a revision: the working tree itself for ".", else a worktree of the commit.
source_of() {
    local rev="$1" sha
    if [ "$rev" = "." ]; then
        echo "$levyline_root"
        return
    fi
    sha="$(git rev-parse --verify --quiet "$rev^{commit}")" || {
        echo "compare_builds: no such revision: $rev" >&2
        exit 2
    }
    local tree="$compare_root/rev-${sha:0:12}"
    if [ ! -d "$tree" ]; then
        git worktree add --detach --quiet "$tree" "$sha" >&2
    else
        git -C "$tree" checkout --quiet --force --detach "$sha" >&2
    fi
    echo "$tree"
}

# Builds levyline-differential of a source folder; prints the program's path.
build_of() {
    local tree="$1" build
    if [ "$tree" = "$levyline_root" ]; then
        build="$compare_root/worktree-build"
    else
        build="$tree-build"
    fi
    if [ ! -f "$tree/tools/levyline_differential.cpp" ]; then
        echo "compare_builds: $tree has no levyline-differential: the revision is older than" \
            "the check" >&2
        exit 2
    fi
    cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEVYLINE_BUILD_TESTS=ON \
        -DLEVYLINE_BUILD_BENCHMARKS=OFF >"$build.configure.log" 2>&1 || {
        echo "compare_builds: configuring $tree failed, see $build.configure.log" >&2
        exit 2
    }
    cmake --build "$build" -j "$(jobs)" --target levyline-differential >"$build.build.log" 2>&1 || {
        echo "compare_builds: building $tree failed, see $build.build.log" >&2
        exit 2
    }
    echo "$build/tools/levyline-differential"
}

# Runs a kind's cases FROM 1 to COUNT in PARALLEL slices, in seed order, into OUT.
run_cases() {
    local program="$1" kind="$2" count="$3" out="$4"
    local slice=$(((count + parallel - 1) / parallel)) from=1 part=0 pids=()
    [ "$slice" -gt 0 ] || slice=1
    while [ "$from" -le "$count" ]; do
        local take=$((count - from + 1 < slice ? count - from + 1 : slice))
        "$program" --kind "$kind" --from "$from" --count "$take" >"$out.$part" &
        pids+=($!)
        from=$((from + take))
        part=$((part + 1))
    done
    local status=0
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
    : >"$out"
    for ((i = 0; i < part; i++)); do
        cat "$out.$i" >>"$out"
        rm -f "$out.$i"
    done
    return "$status"
}

tree_a="$(source_of "$1")"
tree_b="$(source_of "$2")"
if [ "$tree_a" != "$levyline_root" ]; then
    for path in "${harness[@]}"; do
        if [ "$2" = "." ]; then
            cp "$levyline_root/$path" "$tree_a/$path"
        else
            git show "$(git rev-parse "$2^{commit}"):$path" >"$tree_a/$path" 2>/dev/null || {
                echo "compare_builds: $2 has no $path: the revision is older than the check" >&2
                exit 2
            }
        fi
    done
elif [ "$2" != "." ] && ! git diff --quiet "$(git rev-parse "$2^{commit}")" -- "${harness[@]}"; then
    echo "compare_builds: the working tree's case sources are not $2's; give the working tree" \
        "as REV_B" >&2
    exit 2
fi

echo "Building $1 in $tree_a"
program_a="$(build_of "$tree_a")"
echo "Building $2 in $tree_b"
program_b="$(build_of "$tree_b")"

out="$compare_root/out"
mkdir -p "$out"
start=$(date +%s)
for side in a b; do
    program_var="program_$side"
    program="${!program_var}"
    run_cases "$program" engine "$engine_cases" "$out/$side.engine" || {
        echo "compare_builds: the engine cases of build $side stopped" >&2
        exit 2
    }
    run_cases "$program" payslip "$payslip_cases" "$out/$side.payslip" || {
        echo "compare_builds: the payslip cases of build $side stopped" >&2
        exit 2
    }
    cat "$out/$side.engine" "$out/$side.payslip" >"$out/$side.txt"
done
seconds=$(($(date +%s) - start))

expected=$((engine_cases + payslip_cases))
for side in a b; do
    lines=$(wc -l <"$out/$side.txt")
    if [ "$lines" -ne "$expected" ]; then
        echo "compare_builds: build $side gave $lines lines for $expected cases" >&2
        exit 2
    fi
done

diff "$out/a.txt" "$out/b.txt" >"$out/differences" || true
differing=$(grep -c '^<' "$out/differences" || true)
echo "Compared $engine_cases engine cases and $payslip_cases payslip cases ($expected in all)" \
    "of $1 and $2 in ${seconds}s: $differing differ."
if [ "$differing" -eq 0 ]; then exit 0; fi

grep '^[<>]' "$out/differences" | head -40 || true
first="$(grep -m1 '^<' "$out/differences" | cut -d' ' -f2,3 || true)"
kind="${first% *}"
seed="${first#* }"
echo "The first difference, $kind case $seed, in $1 (---) and $2 (+++):"
"$program_a" --kind "$kind" --from "$seed" --count 1 --show >"$out/a.show"
"$program_b" --kind "$kind" --from "$seed" --count 1 --show >"$out/b.show"
diff -u "$out/a.show" "$out/b.show" | head -80 || true
exit 1
