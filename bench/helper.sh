#!/usr/bin/env bash
# A whole installation by the helper against a shell script doing the same work
# (peers/install-by-script.sh: decode with xz, extract with unzip, then one chown and one chmod per
# entry), on the large benchmark payload that bench/unpack.sh uses. Goal: the helper at most 1.1 times
# the script. Then how often the progress bar moves while the payload is decoded: the longest time
# without a progress record. Goal: a progress record at least every 300 ms.
# Usage: bench/helper.sh [build folder] [runs]
set -euo pipefail

build="${1:-build}"
runs="${2:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
program="$build/bench/programs/helperrun"
installer="$build/Vorn II Installer.app/Contents/MacOS/Vorn II Installer"
payload="$build/bench-payload/required.zip.7z"
peer="$here/peers/install-by-script.sh"
if [[ ! -x "$program" || ! -x "$installer" || ! -f "$payload" ]]; then
    echo "bench/helper.sh: build the targets helperrun, vorn_installer and bench_payload first" >&2
    exit 1
fi

scratch="$(mktemp -d "${TMPDIR:-/tmp}/vorn-bench-helper-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
owner="$(id -un)"
# The helper's lines and the tools' complaints go here; they would bury the figures.
log="$build/bench/helper.log"
: >"$log"

show() {
    printf '$'
    printf ' %q' "$@"
    printf '\n'
}

field() { sed -n "s/.*$1=\\([0-9.]*\\).*/\\1/p" <<<"$2"; }

# Seconds one run of a command takes.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >>"$log" 2>&1
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

best() { printf '%s\n' "$@" | sort -n | head -1; }

helper_times=() peer_times=() gaps=() counts=()
for ((i = 1; i <= runs; i++)); do
    helper_command=("$program" "$installer" "$payload" "$scratch/helper-$i")
    line="$("${helper_command[@]}" 2>>"$log")" || true
    if [[ "$line" != *"end=yes"* ]]; then
        echo "bench/helper.sh: the helper's run did not end properly: $line (see $log)" >&2
        exit 1
    fi
    helper_times+=("$(field seconds "$line")")
    gaps+=("$(field max_gap_ms "$line")")
    counts+=("$(field decode_progress "$line")")
    rm -rf "$scratch/helper-$i"

    peer_command=(bash "$peer" "$payload" "$scratch/peer-$i" "$owner")
    peer_times+=("$(seconds "${peer_command[@]}")")
    rm -rf "$scratch/peer-$i"
done

helper_best="$(best "${helper_times[@]}")"
peer_best="$(best "${peer_times[@]}")"
show "${helper_command[@]}"
echo "helper: whole installation, best of $runs: ${helper_best} s (runs: ${helper_times[*]})"
show "${peer_command[@]}"
echo "script: xz, unzip, chown and chmod per entry, best of $runs: ${peer_best} s (runs: ${peer_times[*]})"
ratio="$(awk -v a="$helper_best" -v b="$peer_best" 'BEGIN { printf "%.2f", a / b }')"
echo "helper / script: $ratio (goal: at most 1.10)"

show "${helper_command[@]}"
worst_gap="$(printf '%s\n' "${gaps[@]}" | sort -n | tail -1)"
echo "longest time without a progress record while decoding, worst of $runs: ${worst_gap} ms" \
    "(progress records while decoding: ${counts[*]}; goal: at most 300 ms)"
