#!/usr/bin/env bash
# A whole installation by the helper against two shell scripts doing the same work on the large
# benchmark payload that bench/unpack.sh uses: peers/install-by-script.sh (decode with xz, extract with
# unzip, then one chown and one chmod per entry; goal: the helper at most 1.1 times it) and
# peers/install-by-fast-script.sh (the same with one process per step, chown -R and chmod -R over the
# whole tree; goal: the helper at most 0.9 times it). The three run in turn in every round and each
# one's best round counts. Then, for the helper, the time from the end of decoding to the end of the
# unpacking task (extraction, owner and mode), and how often the progress bar moves while the payload
# is decoded: the longest time without a progress record. Goal: a progress record at least every
# 300 ms.
# Usage: bench/helper.sh [build folder] [runs]
set -euo pipefail

build="${1:-build}"
runs="${2:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
program="$build/bench/programs/helperrun"
installer="$build/Vorn II Installer.app/Contents/MacOS/Vorn II Installer"
payload="$build/bench-payload/required.zip.7z"
peer="$here/peers/install-by-script.sh"
fast_peer="$here/peers/install-by-fast-script.sh"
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

# The number after NAME= in a line of NAME=VALUE fields; nothing when the value is no number.
field() { sed -n "s/^\\(.* \\)\\{0,1\\}$1=\\([0-9.][0-9.]*\\).*/\\2/p" <<<"$2"; }

# Seconds one run of a command takes.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >>"$log" 2>&1
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

best() { printf '%s\n' "$@" | sort -n | head -1; }
ratio() { awk -v a="$1" -v b="$2" -v digits="${3:-3}" 'BEGIN { printf "%.*f", digits, a / b }'; }
# "met" when the figure is at most the goal, else "missed".
judge() {
    [[ "$1" =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "not judged, no figure"; return; }
    awk -v figure="$1" -v goal="$2" 'BEGIN { print (figure + 0 <= goal + 0 ? "met" : "missed") }'
}

helper_times=() peer_times=() fast_times=() gaps=() counts=()
after_decode=() decoding=() extracting=() permissions=() unmeasured=0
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
    after="$(field after_decode_ms "$line")"
    if [[ -n "$after" ]]; then
        after_decode+=("$after")
        decoding+=("$(field decoding_ms "$line")")
        extracting+=("$(field extract_ms "$line")")
        permissions+=("$(field permissions_ms "$line")")
    else
        unmeasured=$((unmeasured + 1))
    fi
    rm -rf "$scratch/helper-$i"

    peer_command=(bash "$peer" "$payload" "$scratch/peer-$i" "$owner")
    peer_times+=("$(seconds "${peer_command[@]}")")
    rm -rf "$scratch/peer-$i"

    fast_command=(bash "$fast_peer" "$payload" "$scratch/fast-$i" "$owner")
    fast_times+=("$(seconds "${fast_command[@]}")")
    rm -rf "$scratch/fast-$i"
done

helper_best="$(best "${helper_times[@]}")"
peer_best="$(best "${peer_times[@]}")"
fast_best="$(best "${fast_times[@]}")"
echo "whole installation: the time of one installation of the payload by the helper, against a shell" \
    "script doing the same work with one chown and one chmod per entry, and against the fastest such" \
    "script (chown -R, chmod -R); goals: the helper at most 1.10 times the script and at most 0.90 times" \
    "the fast script."
show "${helper_command[@]}"
echo "helper: whole installation, best of $runs: ${helper_best} s (runs: ${helper_times[*]})"
show "${peer_command[@]}"
echo "script: xz, unzip, chown and chmod per entry, best of $runs: ${peer_best} s (runs: ${peer_times[*]})"
show "${fast_command[@]}"
echo "fast script: xz, unzip, chown -R, chmod -R, best of $runs: ${fast_best} s (runs: ${fast_times[*]})"
to_script="$(ratio "$helper_best" "$peer_best")"
to_fast_script="$(ratio "$helper_best" "$fast_best")"
# Judged on the unrounded ratio.
echo "helper / script: $to_script (goal: at most 1.10): $(judge "$(ratio "$helper_best" "$peer_best" 9)" 1.10)"
echo "helper / fast script: $to_fast_script (goal: at most 0.90):" \
    "$(judge "$(ratio "$helper_best" "$fast_best" 9)" 0.90)"

echo
echo "after decoding: where the helper's time goes once the payload is decoded (extraction, then owner" \
    "and mode); goal: none, it says which part the whole installation's figure waits on."
show "${helper_command[@]}"
if ((${#after_decode[@]} > 0)); then
    # The figures of the run with the best time after decoding, so that its parts add up.
    best_run=0
    for i in "${!after_decode[@]}"; do
        awk -v a="${after_decode[$i]}" -v b="${after_decode[$best_run]}" 'BEGIN { exit !(a < b) }' &&
            best_run=$i
    done
    echo "time from the end of decoding to the end of the task, best of ${#after_decode[@]}:" \
        "${after_decode[$best_run]} ms (extraction ${extracting[$best_run]:-?} ms, owner and mode" \
        "${permissions[$best_run]:-?} ms; decoding took ${decoding[$best_run]:-?} ms;" \
        "runs: ${after_decode[*]})"
    echo "  (from the helper's \"Writing files\" line on its error output to its units-done record" \
        "before \"Verifying...\")"
fi
if ((unmeasured > 0)); then
    echo "time from the end of decoding to the end of the task: not measured in $unmeasured of $runs runs" \
        "(no \"Writing files\" line on the helper's error output, or no units-done record before" \
        "\"Verifying...\"; see $log)"
fi
worst_gap="$(printf '%s\n' "${gaps[@]}" | sort -n | tail -1)"
echo
echo "progress while decoding: the longest time the helper sends no progress record while it decodes the" \
    "payload, so the longest the progress bar stands still; goal: at most 300 ms."
show "${helper_command[@]}"
echo "longest time without a progress record while decoding, worst of $runs: ${worst_gap} ms" \
    "(progress records while decoding: ${counts[*]}) (goal: at most 300 ms): $(judge "$worst_gap" 300)"
