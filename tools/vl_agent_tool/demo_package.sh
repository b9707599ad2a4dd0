# Sourced by the tool's tests on real media, which start from the package make_demo_package.sh
# made (the test vl-agent-tool.demo_package, a fixture of theirs).
# demo_package MADE WORK copies MADE into WORK and sets `package` to the copy; `fail TEXT` ends the test.
fail() { echo "FAIL: $1"; exit 1; }

demo_package() {
  local made=$1 work=$2
  [[ -f $made/project.json ]] || fail "no demo package at $made"
  package="$work/$(basename "$made")"
  cp -a "$made" "$package"
}
