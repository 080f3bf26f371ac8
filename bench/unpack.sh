#!/usr/bin/env bash
# Unpacking figures on one large generated payload (the build's bench_payload target):
#   1. decoding: the unpacking task's own decoder (payloadunpack decode, the code path the task runs
#      into its temporary zip) against xz and 7-Zip decoding the same payload into a file; rounds are
#      interleaved and each tool's best round counts; goal: at most 1.05 times the faster peer.
#   2. memory: the peak resident size of the helper process while it runs one unpacking task (the
#      installer's executable with -helper, given a task list), and of payloadunpack unpack (the whole
#      task in a process of its own); goal: at most the payload's dictionary size plus 16 MiB.
# Usage: bench/unpack.sh [BUILD-FOLDER]; UNPACK_BENCH_ROUNDS sets the number of rounds (default 5).
set -uo pipefail

build="$(cd "${1:-build}" && pwd)"
rounds="${UNPACK_BENCH_ROUNDS:-5}"
payload="$build/bench-payload/required.zip.7z"
tool="$build/bench/programs/payloadunpack"
helper="$build/Vorn II Installer.app/Contents/MacOS/Vorn II Installer"

work="$(mktemp -d /tmp/vorn-unpack-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target bench_payload payloadunpack >"$work/build.log" 2>&1 || {
    echo "unpack.sh: cannot build the payload or payloadunpack:" >&2
    tail -20 "$work/build.log" >&2
    exit 1
}

now() { date +%s%N; }
divide() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
# "met" when the figure is at most the goal, else "missed".
judge() {
    [[ "$1" =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "not judged, no figure"; return; }
    awk -v figure="$1" -v goal="$2" 'BEGIN { print (figure + 0 <= goal + 0 ? "met" : "missed") }'
}
# The header's little-endian fields: dictionary size (bytes 1-4) and unpacked size (bytes 5-12).
dictionary=$(od -An -tu4 -j1 -N4 "$payload" | tr -d ' ')
unpacked=$(od -An -td8 -j5 -N8 "$payload" | tr -d ' ')
packed=$(stat -c %s "$payload")
xz --format=lzma -dc "$payload" >"$work/reference.zip" || exit 1
echo "payload: $payload"
echo "  $packed bytes packed, $unpacked bytes unpacked in $(unzip -Z1 "$work/reference.zip" | wc -l) entries," \
    "dictionary $((dictionary / 1048576)) MiB"

# --- 1. decoding speed -------------------------------------------------------------------------
names=(ours xz 7zz)
commands=("$tool decode $payload $work/out.zip"
    "xz --format=lzma -dc $payload > $work/out.zip"
    "7zz e -so -tlzma -bso0 -bsp0 $payload > $work/out.zip")
run_one() {
    case "$1" in
    ours) "$tool" decode "$payload" "$work/out.zip" >/dev/null ;;
    xz) xz --format=lzma -dc "$payload" >"$work/out.zip" ;;
    7zz) 7zz e -so -tlzma -bso0 -bsp0 "$payload" >"$work/out.zip" ;;
    esac
}
declare -A best
available=()
for name in "${names[@]}"; do
    [[ "$name" == ours ]] || command -v "$name" >/dev/null || { echo "  ($name is not installed)"; continue; }
    available+=("$name")
done
for ((round = 1; round <= rounds; round++)); do
    for name in "${available[@]}"; do
        start=$(now)
        run_one "$name" || { echo "unpack.sh: $name failed" >&2; exit 1; }
        ms=$((($(now) - start) / 1000000))
        [[ -z "${best[$name]:-}" || $ms -lt ${best[$name]} ]] && best[$name]=$ms
        cmp -s "$work/out.zip" "$work/reference.zip" || { echo "unpack.sh: $name decoded other bytes" >&2; exit 1; }
    done
done
echo
echo "decoding: the time the unpacking task's own decoder takes to decode the payload into a file, beside" \
    "xz and 7-Zip doing the same; goal: at most 1.05 times the faster of the two."
echo "decoding into a file, best of $rounds interleaved rounds (all outputs identical):"
for i in "${!names[@]}"; do
    name=${names[$i]}
    [[ -n "${best[$name]:-}" ]] || continue
    printf '  $ %s\n      %d ms, %.1f MB/s\n' "${commands[$i]}" "${best[$name]}" \
        "$(divide "$unpacked" "$((best[$name] * 1000))")"
done
peer=""
for name in xz 7zz; do
    [[ -n "${best[$name]:-}" ]] || continue
    [[ -z "$peer" || ${best[$name]} -lt ${best[$peer]} ]] && peer=$name
done
if [[ -n "$peer" ]]; then
    # Judged on the unrounded ratio.
    exact="$(awk -v a="${best[ours]}" -v b="${best[$peer]}" 'BEGIN { printf "%.9f", a / b }')"
    printf '  ratio to the faster peer (%s): %s (goal: at most 1.05): %s\n' "$peer" \
        "$(divide "${best[ours]}" "${best[$peer]}")" "$(judge "$exact" 1.05)"
else
    echo "  ratio to the faster peer (goal: at most 1.05): not judged, neither xz nor 7zz is installed"
fi

# --- 2. peak resident memory -------------------------------------------------------------------
goal_kib=$(((dictionary + 16 * 1048576) / 1024))
echo
echo "memory: the peak resident size of the helper process while it runs one unpacking task, and of" \
    "payloadunpack running the whole task in a process of its own; goal: each at most the payload's" \
    "dictionary + 16 MiB = $((goal_kib / 1024)) MiB. The executable alone, with no task, is there to" \
    "compare with and has no goal."
echo "peak resident memory while unpacking:"

# One UnpackPayloadTask in the task-list stream's text form. Texts are written as UTF-16 code units,
# which for the ASCII paths used here are their bytes.
wire_text() {
    local id=$1 text=$2 units="" i
    for ((i = 0; i < ${#text}; i++)); do units+=" c$(printf '%d' "'${text:i:1}")"; done
    printf 'a(%s String %d%s)' "$id" "${#text}" "$units"
}
owner="$(id -un)"
if [[ -x "$helper" ]] && LC_ALL=C grep -q '^[[:print:]]*$' <<<"$payload$work"; then
    # What the executable takes before any task runs, for comparison: the same run with an empty list.
    printf 'a(0 List 0)' >"$work/no-tasks"
    /usr/bin/time -f %M -o "$work/idle-rss" "$helper" -helper <"$work/no-tasks" >/dev/null 2>&1
    echo "  \$ /usr/bin/time -f %M \"$helper\" -helper < (an empty task list)"
    printf '      %d KiB (%.1f MiB): the executable alone\n' "$(tail -1 "$work/idle-rss")" \
        "$(divide "$(tail -1 "$work/idle-rss")" 1024)"
    mkdir "$work/helper-dest"
    printf 'a(0 List 1 l(1 UnpackPayloadTask a(2 List 0) %s l(4 File %s) n n n %s %s j%s))' \
        "$(wire_text 3 "$payload")" "$(wire_text 5 "$work/helper-dest")" "$(wire_text 6 "$owner")" \
        "$(wire_text 7 777)" "$unpacked" >"$work/tasks"
    /usr/bin/time -f %M -o "$work/helper-rss" "$helper" -helper <"$work/tasks" >"$work/records" 2>"$work/errors"
    status=$?
    last=$(tail -c 1 "$work/records" | od -An -c | tr -d ' ')
    echo "  \$ /usr/bin/time -f %M \"$helper\" -helper < (a list of one UnpackPayloadTask)"
    if [[ $status -eq 0 && "$last" == '$' ]] && ! grep -q 'Verify failed' "$work/errors"; then
        printf '      %d KiB (%.1f MiB) (goal: at most %d MiB): %s\n' "$(tail -1 "$work/helper-rss")" \
            "$(divide "$(tail -1 "$work/helper-rss")" 1024)" "$((goal_kib / 1024))" \
            "$(judge "$(tail -1 "$work/helper-rss")" "$goal_kib")"
    else
        echo "      the helper did not finish its run (status $status), so its goal is not judged; its error output:"
        sed 's/^/        /' "$work/errors" | head -20
    fi
else
    echo "  (no helper executable at $helper, or paths that are not plain ASCII: skipped; its goal is not judged)"
fi

mkdir "$work/dest"
/usr/bin/time -f %M -o "$work/task-rss" "$tool" unpack "$payload" "$work/dest" >"$work/task-out" 2>"$work/task-errors"
echo "  \$ /usr/bin/time -f %M $tool unpack $payload $work/dest"
printf '      %d KiB (%.1f MiB), %s (goal: at most %d MiB): %s\n' "$(tail -1 "$work/task-rss")" \
    "$(divide "$(tail -1 "$work/task-rss")" 1024)" "$(cat "$work/task-out")" "$((goal_kib / 1024))" \
    "$(judge "$(tail -1 "$work/task-rss")" "$goal_kib")"
