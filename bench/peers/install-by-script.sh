#!/usr/bin/env bash
# The installation of one payload the way a shell script would do it, for bench/helper.sh to time
# against the helper: decode with xz, extract with unzip (leaving out the "__MACOSX" entries, as the
# helper does), then one chown and one chmod per entry and for the folder itself. Links get their
# owner only, as the helper leaves their mode alone.
# Usage: peers/install-by-script.sh PAYLOAD FOLDER OWNER
set -eu
payload="$1" folder="$2" owner="$3"
zip="$(mktemp "${TMPDIR:-/tmp}/install-by-script-XXXXXX.zip")"
trap 'rm -f "$zip"' EXIT
mkdir "$folder"
xz --format=lzma -dc "$payload" >"$zip"
unzip -o -qq "$zip" -x '__MACOSX/*' -d "$folder"
unzip -Z1 "$zip" | grep -v '^__MACOSX' | while IFS= read -r entry; do
    chown -h "$owner" "$folder/$entry"
    [[ -L "$folder/$entry" ]] || chmod 777 "$folder/$entry"
done
chown -h "$owner" "$folder"
chmod 777 "$folder"
