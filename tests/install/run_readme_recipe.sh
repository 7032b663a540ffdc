#!/usr/bin/env bash
# Runs one of the README's install recipes word for word, from the root of a copy of the sources
# whose build folder starts empty, as a user would: the code block under the given heading
# ("## Installing" or "### As a Debian package"), line by line. Two kinds of line need the
# machine's administrator and are taken the unprivileged way the README offers or implies:
#   sudo cmake --install ...  runs without sudo, into <prefix> (the README's "--prefix" variant);
#   sudo apt install <deb>    is not run; the path of the one package file it names is written
#                             to <work folder>/package.
# Usage: run_readme_recipe.sh <sources> <work folder> <heading> <prefix> [fresh]
# With "fresh" the work folder is emptied first; otherwise a recipe run before is built upon.
set -euo pipefail
sources=$1
work=$2
heading=$3
prefix=$4
fresh=${5:-}

readme=$sources/README.md
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ -f "$readme" ] || fail "no README.md in $sources"
# The indented lines of the first code block after the heading, before the next heading.
mapfile -t lines < <(awk -v heading="$heading" '
    $0 == heading { inside = 1; next }
    inside && /^#/ { exit }
    inside && /^    [^ ]/ { sub(/^    /, ""); print; seen = 1; next }
    inside && seen && /^[^ ]/ { exit }
' "$readme")
[ ${#lines[@]} -gt 0 ] || fail "no commands under '$heading' in README.md"

# The sources as the user has them, without any build folder of ours: every entry of the source
# root, linked, except build trees (a CMakeCache.txt, or the name the recipe builds in) and the
# version control's data.
if [ "$fresh" = fresh ]; then
    rm -rf "$work"
    mkdir -p "$work/sources"
    for entry in "$sources"/* "$sources"/.[!.]*; do
        [ -e "$entry" ] || continue
        name=$(basename "$entry")
        [ "$name" = .git ] || [ "$name" = build ] && continue
        [ -f "$entry/CMakeCache.txt" ] && continue
        ln -s "$entry" "$work/sources/$name"
    done
fi
[ -d "$work/sources" ] || fail "$work holds no recipe run to build upon"
cd "$work/sources"

for line in "${lines[@]}"; do
    command=${line%%  #*} # a trailing comment
    case $command in
    "sudo cmake --install "*)
        command="${command#sudo } --prefix $(printf '%q' "$prefix")"
        ;;
    "sudo apt install "*)
        # The glob as the shell expands it: exactly one package file.
        mapfile -t debs < <(compgen -G "${command#sudo apt install }" || true)
        [ ${#debs[@]} = 1 ] || fail "'$command' names ${#debs[@]} files"
        realpath "${debs[0]}" > "$work/package"
        continue
        ;;
    sudo*)
        fail "a privileged step the check cannot take: $line"
        ;;
    esac
    echo "\$ $line"
    bash -c "$command" >> "$work/recipe.log" 2>&1 || { tail -n 40 "$work/recipe.log"; fail "$line"; }
done
