# Sourced by the tool's tests on real media: a package made from a recording of vl-record-demo
# under an X server of its own (synthetic sound), then vl-new-project.
# demo_package RECORD_DEMO NEW_PROJECT WORK sets `package`; `fail TEXT` ends the test.
fail() { echo "FAIL: $1"; exit 1; }

demo_package() {
  local record_demo=$1 new_project=$2 work=$3 number
  exec 3< <(Xvfb -displayfd 1 -screen 0 1280x720x24 -nolisten tcp -noreset 2>/dev/null)
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
  read -r number <&3
  export DISPLAY=":$number"
  VL_AUDIO=synthetic "$record_demo" "$work/recording" >/dev/null
  package=$("$new_project" "$work/recording" "$work/projects")
  kill "$xvfb_pid" 2>/dev/null || true
  exec 3<&-
}
