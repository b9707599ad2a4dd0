#!/usr/bin/env bash
# The package the tool's tests on real media share: a recording of vl-record-demo under an X
# server of its own (synthetic sound), made into a package by vl-new-project. Making it is most
# of each such test's time, so it is made once and each test works on a copy of its own.
# make_demo_package.sh RECORD_DEMO NEW_PROJECT WORK: the package is WORK/projects/recording.vorelle.
set -euo pipefail
record_demo=$1
new_project=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/../vl_record_demo/own_display.sh"
own_display 1280x720
VL_AUDIO=synthetic "$record_demo" "$work/recording" >/dev/null
package=$("$new_project" "$work/recording" "$work/projects")
[[ $package == "$work/projects/recording.vorelle" && -f $package/project.json ]] ||
  { echo "FAIL: vl-new-project made '$package'"; exit 1; }
echo "$package"
