#!/usr/bin/env bash
# Formats the C++ sources with the repository's .clang-format.
#   tools/format.sh          reformats every source file in place
#   tools/format.sh --check  lists the files that differ and fails
# clang-format 14 is required: other versions lay out some lines
# differently, so a check with them would fail on formatted code.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: tools/format.sh [--check]" >&2; exit 2 ;;
esac

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null; then
    formatter=$candidate
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "format: clang-format is not installed (tools/setup.sh test installs it)" >&2
  exit 1
fi
version=$("$formatter" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
if [ "$version" != 14 ]; then
  echo "format: $formatter is version ${version:-unknown}; clang-format 14 is needed" >&2
  exit 1
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files and new ones not yet added; none that is ignored or deleted.
  mapfile -t listed < <(git ls-files --cached --others --exclude-standard -- \
                          'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
                          'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'tools/*.h' | sort -u)
  files=()
  for f in "${listed[@]}"; do
    if [ -f "$f" ]; then files+=("$f"); fi
  done
else
  mapfile -t files < <(find src tests bench tools -name '*.cpp' -o -name '*.h' | sort)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "format: no source files found" >&2
  exit 1
fi

if ! $check; then
  "$formatter" -i --style=file "${files[@]}"
  exit 0
fi

offending=()
for f in "${files[@]}"; do
  if ! "$formatter" --style=file "$f" | cmp -s - "$f"; then
    offending+=("$f")
  fi
done
if [ ${#offending[@]} -gt 0 ]; then
  printf '%s\n' "${offending[@]}"
  echo "format: ${#offending[@]} file(s) need tools/format.sh" >&2
  exit 1
fi
