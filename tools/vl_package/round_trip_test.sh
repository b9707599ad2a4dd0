#!/usr/bin/env bash
# Every package file of the example packages prints back byte for byte; a broken file fails
# with its path, line and column.
set -euo pipefail
tool=$1
examples=$2
status=0
while IFS= read -r -d '' file; do
  if ! "$tool" "$file" | cmp -s - "$file"; then
    echo "not byte-identical: $file"
    diff <("$tool" "$file") "$file" | head -20 || true
    status=1
  fi
done < <(find "$examples" -name '*.json' -not -path '*/recording/*' -print0)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '{\n  "json": {\n    "a": [1,]\n  }\n}' > "$tmp/project.json"
expected="JSON error in $tmp/project.json: trailing comma at line 3 column 13"
if out=$("$tool" "$tmp/project.json" 2>&1); then
  echo "a broken file was accepted"; status=1
elif [ "$out" != "$expected" ]; then
  echo "unexpected failure text: $out"; status=1
fi
printf '[1, 2.50, "\\u00e9"]' > "$tmp/plain.json"
if [ "$("$tool" --json "$tmp/plain.json")" != $'[\n  1,\n  2.5,\n  "\xc3\xa9"\n]' ]; then
  echo "--json did not print the value back"; status=1
fi
# A version 3 package resaves as version 4 with the backup; the opened package prints its parts.
fixtures=$3
cp -r "$fixtures/V3.vorelle" "$tmp/V3.vorelle"
if ! "$tool" --resave "$tmp/V3.vorelle" > "$tmp/resave.out"; then
  echo "--resave failed"; status=1
fi
if ! cmp -s "$tmp/V3.vorelle/project.json.bak" "$fixtures/V3.vorelle/project.json"; then
  echo "--resave left no backup of the old project.json"; status=1
fi
"$tool" "$tmp/V3.vorelle" > "$tmp/print.out"
if ! grep -q '^    "version": "4.0.0",$' "$tmp/V3.vorelle/project.json" || grep -q 'stored as version 3' "$tmp/print.out"; then
  echo "the resaved package is not version 4"; status=1
fi
"$tool" "$fixtures/Native.vorelle" > "$tmp/native.out"
for section in '== project.json' '== meta.json' '== recording-markers.json' '== data/notes.json' \
    '== data/../escape (kept only inside project.json)' '== recording/metadata.json'; do
  grep -qxF -- "$section" "$tmp/native.out" || { echo "missing section: $section"; status=1; }
done
grep -qx 'recorders: display' "$tmp/native.out" || { echo "the recording was not read"; status=1; }
# A preset reads as the agent host reads it: a foreign one is rewritten; one whose settings do
# not read fails with the reader's text.
mkdir -p "$tmp/Flat.roverirevezepreset" "$tmp/Bad.roverirevezepreset"
printf '{"json": {"name": "Flat", "version": "3.1", "projectConfig": {"cursorSize": 2}, "x": 1}}' \
  > "$tmp/Flat.roverirevezepreset/meta.json"
printf '{"json": {"projectConfig": {"audio": 1}}}' > "$tmp/Bad.roverirevezepreset/meta.json"
if ! "$tool" --preset "$tmp/Flat.roverirevezepreset" > "$tmp/preset.out" ||
    ! grep -q '^      "version": "3.1"$' "$tmp/preset.out" || ! grep -q '^        "size": 32,$' "$tmp/preset.out"; then
  echo "--preset did not print the rewritten description"; cat "$tmp/preset.out"; status=1
fi
expected="JSON error in $tmp/Bad.roverirevezepreset/meta.json: invalid type: integer \`1\`, expected struct AudioConfig"
if out=$("$tool" --preset "$tmp/Bad.roverirevezepreset" 2>&1); then
  echo "--preset applied an unreadable preset"; status=1
elif [ "$out" != "$expected" ]; then
  echo "unexpected --preset failure text: $out"; status=1
fi
exit $status
