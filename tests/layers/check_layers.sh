#!/usr/bin/env bash
# Prints which folder of src/ includes which ("from -> to count") and fails when a file includes
# a folder of its own layer or a higher one: includes run downwards only, and the program's
# features (src/app/<feature>) never include one another or the window (docs/architecture.md).
# An include still waiting to be turned round is listed, file by file, in the allowances file;
# an allowance no longer used fails too, so the list only shrinks.
# Usage: check_layers.sh <source root> [allowances file]
set -euo pipefail
root=$(cd "${1:?source root}" && pwd)
allowed_file=$(realpath "${2:-$root/tests/layers/allowed_upward_includes.txt}")
cd "$root/src"

# Higher numbers may include lower ones; folders of one layer may not include one another.
declare -A layer=(
    [core]=0
    [storage]=1 [charting]=1 [health]=1
    [graphs]=2 [monitor]=2 [housekeeping]=2 [testcontrol]=2 [drops]=2
    [capture]=3 [webserver]=3 [mqtt]=3
    [session]=4 [report]=4
    [app/common]=5
    [app/run]=6 [app/setup]=6 [app/capture]=6 [app/log]=6 [app/webserver]=6 [app/tray]=6
    [app/autostart]=6 [app/housekeeping]=6 [app/drops]=6 [app/help]=6 [app/notify]=6 [app/report]=6
    [app/health]=6 [app/mqtt]=6
    [app/window]=7
    [app]=8
)

folder_of() {
    case $1 in
    app/*/*) echo "${1%/*}" ;;
    */*) echo "${1%%/*}" ;;
    esac
}

# One pass over every file: "file<TAB>included path" for each quoted include.
includes=$(grep -rE --include='*.cpp' --include='*.h' -o '^#include "[^"]+"' . |
    sed -E 's|^\./([^:]+):#include "(.*)"$|\1\t\2|' | sort)

declare -A allowed=() used=()
if [[ -f $allowed_file ]]; then
    while read -r file target; do
        [[ -z $file || $file == \#* ]] || allowed["$file $target"]=1
    done <"$allowed_file"
fi

status=0
declare -A pairs=()
while IFS=$'\t' read -r file target; do
    [[ -e $target ]] || continue # a header of the folder itself, named without its folder
    from=$(folder_of "$file")
    to=$(folder_of "$target")
    [[ $from != "$to" ]] || continue
    pairs["$from -> $to"]=$((${pairs["$from -> $to"]:-0} + 1))
    if [[ -z ${layer[$from]+x} || -z ${layer[$to]+x} ]]; then
        echo "no layer for $from or $to: add the folder to check_layers.sh and the picture" >&2
        status=1
    elif ((layer[$to] >= layer[$from])); then
        if [[ -n ${allowed["$file $target"]+x} ]]; then
            used["$file $target"]=1
        else
            echo "$file includes $target: $from may include lower layers only" >&2
            status=1
        fi
    fi
done <<<"$includes"

for pair in "${!pairs[@]}"; do echo "$pair ${pairs[$pair]}"; done | sort

for entry in "${!allowed[@]}"; do
    if [[ -z ${used[$entry]+x} ]]; then
        echo "allowance no longer used, remove it: $entry" >&2
        status=1
    fi
done
exit $status
