#!/usr/bin/env bash
# vl-agent-tool --document on a fixture package: the bare document, its first keys in order,
# whole floats written as floats.
set -euo pipefail
tool=$1
package=$2
out=$("$tool" --document "$package")
fail() { echo "FAIL: $1"; echo "$out" | head -c 600; echo; exit 1; }
keys=$(python3 -c 'import json,sys; print(" ".join(json.loads(sys.stdin.read())))' <<<"$out")
[[ $keys == "version id name createdAt updatedAt lastSavedAt config scenes data"* ]] || fail "top-level keys: $keys"
[[ " $keys " != *" json "* && " $keys " != *" meta "* ]] || fail "an envelope key"
[[ $out == *'"crop":{"rect01":{"x":0.0,"y":0.0,"width":1.0,"height":1.0}'* ]] || fail "crop not in floats"
if "$tool" --document "$package/missing" 2>/dev/null; then fail "a missing package reads"; fi
if "$tool" 2>/dev/null; then fail "no arguments accepted"; fi
echo ok
