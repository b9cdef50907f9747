# Sourced by the render scripts: "$@" are the script's BUILD_DIR [OUT_DIR], $render_default the
# output folder's name below BUILD_DIR. Sets build, out (created) and tool (ascentra-render).
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [OUT_DIR]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
out=${2:-$build/$render_default}
tool="$build/bin/ascentra-render"
if [ ! -x "$tool" ]; then
  echo "No $tool: build the native tree first (scripts/build.sh linux $build)." >&2
  exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
