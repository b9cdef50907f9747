# Sourced by the build scripts: `quiet COMMAND...` runs a command whose output matters only when
# it fails (a configure, a build of one tool), and shows all of it then.
quiet() {
  local log status
  log=$(mktemp)
  "$@" >"$log" 2>&1 && { rm -f "$log"; return 0; }
  status=$?
  echo "failed: $*" >&2
  cat "$log" >&2
  rm -f "$log"
  return "$status"
}
