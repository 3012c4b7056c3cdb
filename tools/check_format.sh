#!/usr/bin/env bash
# Every C++ file the repository tracks is as clang-format leaves it.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
git ls-files -z '*.cc' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "format: clean"
