# Sourced by the tests that record under an X server of their own.
# own_display SIZE [XVFB_ARGUMENT...] starts Xvfb with one screen of SIZE (WIDTHxHEIGHT), exports
# its DISPLAY and stops it when the test's shell exits.
own_display() {
  local size=$1 number
  shift
  exec 3< <(Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp "$@" -noreset 2>/dev/null)
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
  read -r number <&3  # -noreset: a server that resets with its last client refuses connections meanwhile
  export DISPLAY=":$number"
}
