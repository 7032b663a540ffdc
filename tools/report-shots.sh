#!/usr/bin/env bash
# Saves PNGs of the report to the provider, a page of each kind: the letter, the line summary
# with the health, the calendar, the events and the graph images. The report is the program's
# own --report, made from a program folder holding a month of a line that drops
# (tools/report-shots/main.cpp writes it).
# Usage: tools/report-shots.sh [folder]   (default docs/screenshots; NO_BUILD=1 uses the build
# folder as it is)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshots}")
mkdir -p "$out"
build=${BUILD_DIR:-build}
if [ -z "${NO_BUILD:-}" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
    cmake --build "$build" --target lintrove5a report-fixture
fi
for tool in pdftoppm pdftotext pdfinfo; do
    command -v "$tool" > /dev/null || { echo "$tool is missing (poppler-utils)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/report-shots/report-fixture" "$work/home"
LINTROVE_HOME="$work/home" "$build/src/app/lintrove5a" --report "$work/report.pdf"
pages=$(pdfinfo "$work/report.pdf" | awk '/^Pages:/ { print $2 }')

# The first page whose text matches the pattern, after the given page.
page_with() { # pattern [after]
    for ((p = ${2:-0} + 1; p <= pages; p++)); do
        # Read whole first: grep -q ending early would fail the pipe.
        text=$(pdftotext -layout -f "$p" -l "$p" "$work/report.pdf" -)
        if grep -q -- "$1" <<< "$text"; then
            echo "$p"
            return
        fi
    done
    echo "no page matches $1" >&2
    exit 1
}
shot() { # name page
    pdftoppm -png -r 60 -f "$2" -l "$2" -singlefile "$work/report.pdf" "$out/report-$1"
    echo "$out/report-$1.png: page $2 of $pages"
}
shot letter 1
shot summary "$(page_with 'Line summary')"
calendar=$(page_with 'The period at a glance')
shot calendar "$calendar"
# A page of the events table alone, its header repeated.
shot events "$(page_with 'Started between' "$calendar")"
# A page of graph images with one drawn and one named as missing.
shot images "$(page_with 'Image missing')"
