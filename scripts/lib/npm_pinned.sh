# Sourced by setup steps that take a package from the npm registry: makes sure npm exists and
# fetches a tarball pinned by exact version and by the registry's sha512 integrity.
# `npm pack` only downloads the tarball: no package script runs.

ensure_npm() {
  command -v npm >/dev/null && return 0
  # Debian's npm; a Node.js from elsewhere usually brings its own npm and conflicts with it.
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y -q --no-install-recommends npm
  else sudo apt-get install -y -q --no-install-recommends npm; fi
}

# npm_fetch_verified NAME@VERSION INTEGRITY FOLDER: prints the path of the verified tarball,
# fails when its digest differs from the pinned one.
npm_fetch_verified() {
  local pkg=$1 want=$2 folder=$3 file got
  file=$(cd "$folder" && npm pack --silent --ignore-scripts "$pkg" | tail -1)
  got="sha512-$(openssl dgst -sha512 -binary "$folder/$file" | base64 -w0)"
  if [ "$got" != "$want" ]; then
    echo "setup: $pkg does not match its pinned integrity ($got)" >&2
    return 1
  fi
  echo "$folder/$file"
}
