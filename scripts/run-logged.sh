#!/usr/bin/env bash
# Runs a command with its output passed on through a file: usage run-logged.sh COMMAND [ARGS...]
# For build steps that run a Windows program under Wine: the Wine server that the program
# starts outlives it by a few seconds, and it would hold the build's output pipe open that long.
set -u
log=$(mktemp "${TMPDIR:-/tmp}/ascentra-step.XXXXXX") || exit 1
"$@" >"$log" 2>&1 </dev/null
status=$?
cat "$log"
rm -f "$log"
exit $status
