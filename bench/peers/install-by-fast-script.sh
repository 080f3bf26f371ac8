#!/usr/bin/env bash
# The installation of one payload by the fastest shell script that does the same job, for
# bench/helper.sh to time against the helper: one process per step, each over the whole tree. chmod -R
# does not follow the links it meets inside the tree, and a link's own mode means nothing on Linux,
# so this ends with what the helper leaves: the owner on every entry (links included) and mode 777 on
# everything that is not a link.
# Usage: peers/install-by-fast-script.sh PAYLOAD FOLDER OWNER
set -eu
payload="$1" folder="$2" owner="$3"
zip="$(mktemp "${TMPDIR:-/tmp}/install-by-fast-script-XXXXXX.zip")"
trap 'rm -f "$zip"' EXIT
mkdir "$folder"
xz --format=lzma -dc "$payload" >"$zip"
unzip -o -qq "$zip" -x '__MACOSX/*' -d "$folder"
chown -R -h "$owner" "$folder"
chmod -R 777 "$folder"
