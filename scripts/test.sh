#!/usr/bin/env bash
# Installs what the build needs and refuses, before building anything, code that clang-format
# would lay out otherwise and an include in src/ that climbs out of its folder. Then builds
# everything with warnings as errors and runs every test, then builds it again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test under them, the replays of
# the fuzz corpora (formula, engine, payslip) among them.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# poppler-utils reads back the PDF payslips of the printing tests; clang-format-14 is the one
# version whose layout the code keeps (another version lays some lines out otherwise).
install_packages "${levyline_packages[@]}" poppler-utils clang-format-14
cd "$levyline_root"

# The C++ files of the repository: those git knows of, or every one below the source folders
# outside a git checkout.
cpp_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -- '*.cpp' '*.h'
    else
        find src tests bench fuzz tools -name '*.cpp' -o -name '*.h'
    fi
}

# Every C++ file is laid out as clang-format 14 lays it out with .clang-format.
if ! layout="$(cpp_files | xargs -r -P "$(jobs)" -n 20 clang-format-14 --dry-run 2>&1)"; then
    echo "Refused: clang-format-14 could not read the code's layout:" >&2
    echo "$layout" >&2
    exit 1
fi
unformatted="$(echo "$layout" | grep -E '^[^ :]+:[0-9]+:[0-9]+: (warning|error): code should be' |
    cut -d: -f1,2 | sort -t: -k1,1 -k2,2n -u || true)"
if [ -n "$unformatted" ]; then
    echo "Refused: clang-format 14 would change these lines (file:line); lay the files out with" >&2
    echo "'clang-format-14 -i FILE' and look at the change before committing it:" >&2
    echo "$unformatted" | sed 's/^/    /' >&2
    exit 1
fi

# A header in src/ is reached as "<layer>/<file>.h" through the layer's own include folder, so
# that the build refuses a layer that includes one above it; an include that climbs with "../"
# would pass by that rule.
climbing="$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.\./' src || true)"
if [ -n "$climbing" ]; then
    echo 'Refused: an include of the form "../" in src/ passes by the layers'"'"' include rule;' >&2
    echo 'write it as "<layer>/<file>.h" (file:line: include):' >&2
    echo "$climbing" | sed 's/^/    /' >&2
    exit 1
fi

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEVYLINE_WARNINGS_AS_ERRORS=ON
cmake --build build/test -j "$(jobs)"
(cd build/test && ctest --output-on-failure -j "$(jobs)")

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEVYLINE_WARNINGS_AS_ERRORS=ON \
    -DLEVYLINE_SANITIZE=ON -DLEVYLINE_BUILD_BENCHMARKS=OFF
cmake --build build/sanitize -j "$(jobs)"
# The tests carry the sanitizer options they need (see the top CMakeLists.txt).
(cd build/sanitize && ctest --output-on-failure -j "$(jobs)")
