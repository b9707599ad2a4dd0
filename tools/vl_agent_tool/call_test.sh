#!/usr/bin/env bash
# vl-agent-tool PACKAGE NAME JSON [--save] on a copy of a package: a read prints its content and
# summary, a saved cut shortens the project, a failed patch leaves project.json byte for byte as
# it was, and bad arguments or a folder that is no package exit 2.
set -euo pipefail
tool=$1
fixture=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
package="$work/Copy.vorelle"
cp -r "$fixture" "$package"
fail() { echo "FAIL: $1"; exit 1; }
duration() { "$tool" "$package" get_project '{}' | head -1 | python3 -c 'import json,sys; print(json.load(sys.stdin)["durationMs"])'; }

out=$("$tool" "$package" get_project '{}')
[[ $(wc -l <<<"$out") == 2 ]] || fail "get_project printed: $out"
[[ $(sed -n 2p <<<"$out") == "Read the timeline" ]] || fail "summary: $(sed -n 2p <<<"$out")"
before=$(duration)

# Without --save the change stays in the call.
"$tool" "$package" cut '{"ranges":[{"start_ms":0,"end_ms":1000}]}' >/dev/null
[[ $(duration) == "$before" ]] || fail "a cut without --save was written"

out=$("$tool" "$package" cut '{"ranges":[{"start_ms":0,"end_ms":1000}]}' --save)
[[ $(sed -n 2p <<<"$out") == "Cut 0:00.0 – 0:01.0" ]] || fail "cut printed: $out"
after=$(duration)
python3 -c 'import sys; assert float(sys.argv[1]) - float(sys.argv[2]) == 1000.0, sys.argv' "$before" "$after" \
  || fail "durationMs $before then $after"

cp "$package/project.json" "$work/kept.json"
status=0
err=$("$tool" "$package" patch_project '{"ops":[{"op":"replace","path":"/scenes/0/slices","value":[]}]}' \
      --save 2>&1 >/dev/null) || status=$?
[[ $status == 1 ]] || fail "a refused patch exited $status"
[[ $err == *"the project needs a scene with at least one clip"* ]] || fail "a refused patch said: $err"
cmp -s "$package/project.json" "$work/kept.json" || fail "a refused patch changed project.json"

# A read with --save writes nothing.
"$tool" "$package" get_project '{}' --save >/dev/null
cmp -s "$package/project.json" "$work/kept.json" || fail "a read with --save changed project.json"

for args in '[1]' '"text"' 'not json'; do
  status=0
  err=$("$tool" "$package" get_project "$args" 2>&1 >/dev/null) || status=$?
  [[ $status == 2 && $err == "the arguments are not a JSON object" ]] || fail "arguments $args: exit $status, $err"
done
status=0
err=$("$tool" "$work" get_project '{}' 2>&1 >/dev/null) || status=$?
[[ $status == 2 && $err == *"is no project package"* ]] || fail "a folder that is no package: exit $status, $err"
status=0
"$tool" "$package" get_project '{}' --keep 2>/dev/null || status=$?
[[ $status == 2 ]] || fail "an unknown flag exited $status"
echo ok
