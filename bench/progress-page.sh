#!/usr/bin/env bash
# How long the interface thread is blocked while the installation page follows a real installation
# of the demo payloads (the longest gap between two 10 ms timer ticks on that thread, and the 99th
# percentile). Goal: under 50 ms, so that the window never stutters while files are unpacked.
# Usage: bench/progress-page.sh [build folder] [runs]
set -euo pipefail

build="${1:-build}"
runs="${2:-3}"
program="$build/bench/programs/progresspagestall"
installer="$build/Vorn II Installer.app/Contents/MacOS/Vorn II Installer"
if [[ ! -x "$program" || ! -x "$installer" ]]; then
    echo "bench/progress-page.sh: build the targets progresspagestall and vorn_installer first" >&2
    exit 1
fi
# The helper's debug lines go to the error output; they would bury the figure.
log="$build/bench/progress-page.log"
command=(env QT_QPA_PLATFORM=offscreen "$program" "$installer" "$runs")
echo "interface thread: the gaps between the interface thread's timer ticks while the installation page" \
    "follows real installations, the longest of them being the longest the window stood still; goal:" \
    "the longest gap under 50 ms."
printf '$'
printf ' %q' "${command[@]}"
printf ' 2>%q\n' "$log"
# The program states the goal; the verdict on its longest gap goes right after it.
"${command[@]}" 2>"$log" | awk '
    /\(goal: under [0-9.]+ ms\)/ && match($0, /longest [0-9.]+ ms/) {
        longest = substr($0, RSTART + 8, RLENGTH - 11) + 0
        match($0, /\(goal: under [0-9.]+ ms\)/)
        goal = substr($0, RSTART + 13, RLENGTH - 17) + 0
        verdict = longest < goal ? "met" : "missed"
        $0 = substr($0, 1, RSTART + RLENGTH - 1) ": " verdict substr($0, RSTART + RLENGTH)
    }
    { print }'
