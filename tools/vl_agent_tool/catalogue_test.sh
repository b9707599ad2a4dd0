#!/usr/bin/env bash
# vl-agent-tool --catalogue: the 49 tool definitions in order, read back by Debian's python,
# each input schema valid JSON Schema (Draft 2020-12).
set -euo pipefail
tool=$1
"$tool" --catalogue | /usr/bin/python3 -c '
import json, sys
from jsonschema import Draft202012Validator
tools = json.load(sys.stdin)
names = [t["name"] for t in tools]
assert len(names) == 49 and len(set(names)) == 49, names
assert (names[0], names[25], names[36], names[-1]) == ("get_project", "add_mask", "add_title", "remove_chapter"), names
for t in tools:
    assert list(t) == ["name", "description", "input_schema"], list(t)
    Draft202012Validator.check_schema(t["input_schema"])
print(len(tools), "definitions, every input schema valid")
'
if "$tool" --catalogue extra 2>/dev/null; then echo "FAIL: an extra argument accepted"; exit 1; fi
echo ok
