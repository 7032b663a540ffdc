#!/usr/bin/env bash
# Shows the layer check catching what it is there to catch: each case plants one include (or one
# stale allowance) in a copy of the sources and expects the check to fail naming it.
# Usage: check_planted.sh <source root>
set -euo pipefail
root=$(cd "${1:?source root}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file that gets the include | header it includes | what the failure must name
cases=(
    "app/drops/DropsBinder.cpp|app/capture/CaptureBinder.h|app/drops/DropsBinder.cpp includes app/capture/CaptureBinder.h"
    "app/tray/TrayIcon.cpp|app/window/MainWindow.h|app/tray/TrayIcon.cpp includes app/window/MainWindow.h"
    "session/MonitorSession.cpp|app/window/ToolBar.h|session/MonitorSession.cpp includes app/window/ToolBar.h"
    "drops/DropRecord.cpp|session/MonitorSession.h|drops/DropRecord.cpp includes session/MonitorSession.h"
)

failed=0
fresh_copy() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/tests/layers"
    cp -r "$root/src" "$work/tree/src"
    cp "$root/tests/layers/allowed_upward_includes.txt" "$work/tree/tests/layers/"
}
expect_failure() { # name, expected text
    local out
    if out=$(bash "$root/tests/layers/check_layers.sh" "$work/tree" 2>&1 >/dev/null); then
        echo "not caught: $1" >&2
        failed=1
    elif ! grep -qF -- "$2" <<<"$out"; then
        echo "caught without naming it: $1; said: $out" >&2
        failed=1
    else
        echo "caught: $1"
    fi
}

fresh_copy
bash "$root/tests/layers/check_layers.sh" "$work/tree" >/dev/null || {
    echo "the unplanted copy fails already" >&2
    exit 1
}

for c in "${cases[@]}"; do
    IFS='|' read -r file header expected <<<"$c"
    fresh_copy
    [[ -f $work/tree/src/$file ]] || {
        echo "no such file to plant in: $file" >&2
        failed=1
        continue
    }
    printf '#include "%s"\n' "$header" >>"$work/tree/src/$file"
    expect_failure "$file -> $header" "$expected"
done

# An allowance for an include that is gone fails too, so the list only shrinks.
fresh_copy
echo "app/run/RunBinder.cpp app/window/MainWindow.h" >>"$work/tree/tests/layers/allowed_upward_includes.txt"
expect_failure "stale allowance" "allowance no longer used, remove it: app/run/RunBinder.cpp app/window/MainWindow.h"
exit $failed
