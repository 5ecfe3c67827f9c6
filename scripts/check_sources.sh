#!/usr/bin/env bash
# Refuses, before anything is built, a C++ file that clang-format 14 would lay out otherwise and
# an include with a ".." part. scripts/test.sh runs it first; alone it wants clang-format-14 and
# cmake, which scripts/test.sh installs.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$levyline_root"

# Every name clang-format reads as C or C++.
cpp_names='\.(c|cc|cp|cpp|cxx|c\+\+|h|hh|hp|hpp|hxx|h\+\+|inl|ipp|tpp|ixx|cppm)$'

# The C++ files of the repository, each as "./NAME" ended by a NUL, so that any name passes
# whole and none reads as an option: those git tracks, or every one below the source folders
# outside a git checkout. A file deleted but not yet removed from git is no longer a source.
cpp_files() {
    {
        if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
            git ls-files -z
        else
            find src tests bench fuzz tools -type f -print0
        fi
    } | { grep -zaiE "$cpp_names" || true; } | while IFS= read -r -d '' file; do
        if [ -e "$file" ]; then printf './%s\0' "$file"; fi
    done
}

# Every C++ file is laid out as clang-format 14 lays it out with .clang-format. A file is named
# by its message up to the last ":LINE:COLUMN:" in it, so a name holding ":" or a blank comes out
# whole.
if ! layout="$(cpp_files | xargs -0 -r -P "$(jobs)" -n 20 clang-format-14 --dry-run 2>&1)"; then
    echo "Refused: clang-format-14 could not read the code's layout:" >&2
    echo "$layout" >&2
    exit 1
fi
unformatted="$(echo "$layout" |
    sed -nE 's#^\./(.*):([0-9]+):[0-9]+: (warning|error): code should be clang-formatted.*$#\1:\2#p' |
    sort -V -u)"
if [ -n "$unformatted" ]; then
    echo "Refused: clang-format 14 would change these lines (file:line); lay the files out with" >&2
    echo "'clang-format-14 -i FILE' and look at the change before committing it:" >&2
    echo "$unformatted" | sed 's/^/    /' >&2
    exit 1
fi

# An include with a ".." part climbs out of the layers' include folders; the build refuses it in
# src/ too, layer by layer.
cpp_files | xargs -0 -r cmake -P scripts/check_includes.cmake --
