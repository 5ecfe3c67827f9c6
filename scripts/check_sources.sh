#!/usr/bin/env bash
# Refuses, before anything is built, a link tracked in src/ or tests/, a layout file besides the
# one at the top, a C++ file that clang-format 14 would lay out otherwise with that one, and an
# include with a ".." part. The C++ files are those named as C++ and every file they include,
# whatever its name. scripts/test.sh runs it first; alone it wants clang-format-14 and cmake,
# which scripts/test.sh installs.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$levyline_root"

# Every name clang-format reads as C or C++.
cpp_names='\.(c|cc|cp|cpp|cxx|c\+\+|h|hh|hp|hpp|hxx|h\+\+|inl|ipp|tpp|ixx|cppm)$'

in_git() { git rev-parse --is-inside-work-tree >/dev/null 2>&1; }

# The files of the repository, each ended by a NUL: those git tracks, or every one below the
# source folders outside a git checkout. A file deleted but not yet removed from git is no
# longer one, nor is a folder (a link to one).
all_files() {
    {
        if in_git; then
            git ls-files -z
        else
            find src tests bench fuzz tools -type f -print0
        fi
    } | while IFS= read -r -d '' file; do
        if [ -f "$file" ]; then printf '%s\0' "$file"; fi
    done
}

# A link in src/ or tests/ reaches any folder from inside a layer ("src/formula/up" ->
# "../payslip"), where the include folders of the layers cannot see it.
if in_git; then
    links="$(git ls-files -s -z -- src tests | tr '\0' '\n' |
        sed -nE 's/^120000 [0-9a-f]+ [0-9]+\t//p')"
else
    links="$(find src tests -type l)"
fi
if [ -n "$links" ]; then
    echo "Refused: these links are tracked in src/ or tests/; keep the file itself in its" >&2
    echo "layer:" >&2
    echo "$links" | sed 's/^/    /' >&2
    exit 1
fi

# One layout for every file: the one of .clang-format at the top. Another one in a folder would
# lay out (or, with DisableFormat, leave alone) the files below it; the check below reads the top
# one whatever lies beside a file, and a second one is refused so that clang-format run by hand
# lays the files out as the check does.
style="$levyline_root/.clang-format"
others="$(all_files | tr '\0' '\n' | grep -E '(^|/)[._]clang-format$' |
    grep -vx '\.clang-format' || true)"
if [ -n "$others" ]; then
    echo "Refused: the layout is the one of .clang-format at the top; remove these:" >&2
    echo "$others" | sed 's/^/    /' >&2
    exit 1
fi

# The files named as C++, then every file of the repository that one of them includes, by a path
# written in the include or in a macro that an include names, until none is added. An include is
# matched to the files of its name in any folder, whatever the folders it is reached through.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
all_files | tr '\0' '\n' >"$work/files"
{ grep -aiE "$cpp_names" "$work/files" || true; } >"$work/cpp"
while :; do
    tr '\n' '\0' <"$work/cpp" | xargs -0 -r cat -- | awk '
        # The paths a line names between quotes or angle brackets.
        function paths(line, out) {
            out = ""
            while (match(line, /"[^"]+"|<[^>]+>/)) {
                out = out substr(line, RSTART + 1, RLENGTH - 2) "\n"
                line = substr(line, RSTART + RLENGTH)
            }
            return out
        }
        /^[ \t]*#[ \t]*(include|include_next|import)[ \t]*["<]/ { printf "%s", paths($0) }
        /^[ \t]*#[ \t]*(include|include_next|import)[ \t]+[A-Za-z_]/ {
            line = $0; sub(/^[ \t]*#[ \t]*[a-z_]+[ \t]+/, "", line)
            match(line, /^[A-Za-z_][A-Za-z0-9_]*/); named[substr(line, 1, RLENGTH)] = 1
        }
        /^[ \t]*#[ \t]*define[ \t]+[A-Za-z_]/ {
            line = $0; sub(/^[ \t]*#[ \t]*define[ \t]+/, "", line)
            match(line, /^[A-Za-z_][A-Za-z0-9_]*/); name = substr(line, 1, RLENGTH)
            defined[name] = defined[name] paths(substr(line, RLENGTH + 1))
        }
        END { for (name in named) printf "%s", defined[name] }' |
        sed -E 's#^.*/##' | sort -u >"$work/names"
    awk 'NR == FNR { named[$0] = 1; next }
        { name = $0; sub(/^.*\//, "", name); if (name in named) print }' \
        "$work/names" - <"$work/files" | sort -u >"$work/included"
    comm -13 <(sort -u "$work/cpp") "$work/included" >"$work/added"
    if [ ! -s "$work/added" ]; then break; fi
    cat "$work/added" >>"$work/cpp"
done

# Every C++ file is laid out as clang-format 14 lays it out with the top .clang-format; a file
# named otherwise is read as C++ whatever its ending says. A file is named by its message up to
# the last ":LINE:COLUMN:" in it, so a name holding ":" or a blank comes out whole.
layouts() {
    local status=0
    { grep -aiE "$cpp_names" "$work/cpp" || true; } | sed 's#^#./#' | tr '\n' '\0' |
        xargs -0 -r -P "$(jobs)" -n 20 clang-format-14 --dry-run --style="file:$style" 2>&1 ||
        status=1
    { grep -aivE "$cpp_names" "$work/cpp" || true; } | while IFS= read -r file; do
        clang-format-14 --dry-run --style="file:$style" --assume-filename="./$file.levyline.h" \
            <"$file" 2>&1 || exit 1
    done || status=1
    return $status
}
if ! layout="$(layouts)"; then
    echo "Refused: clang-format-14 could not read the code's layout:" >&2
    echo "$layout" >&2
    exit 1
fi
finding='^\./(.*):([0-9]+):[0-9]+: (warning|error): code should be clang-formatted.*$'
unformatted="$(echo "$layout" | sed -nE "s#$finding#\\1:\\2#p" |
    sed -E 's#\.levyline\.h:([0-9]+)$#:\1#' | sort -V -u)"
if [ -n "$unformatted" ]; then
    echo "Refused: clang-format 14 would change these lines (file:line); lay the files out with" >&2
    echo "'clang-format-14 -i FILE' and look at the change before committing it:" >&2
    echo "$unformatted" | sed 's/^/    /' >&2
    exit 1
fi

# An include with a ".." part climbs out of the layers' include folders; the build refuses it in
# src/ too, layer by layer, and what any include really reached after each target is made.
sed 's#^#./#' "$work/cpp" | tr '\n' '\0' | xargs -0 -r cmake -P scripts/check_includes.cmake --
