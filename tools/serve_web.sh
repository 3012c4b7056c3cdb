#!/usr/bin/env bash
# Serves the browser page on this computer only, for a quick try:
# http://localhost:PORT/glyphcaster.html (Web MIDI needs a secure context,
# which localhost is). Ctrl+C stops the server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8000}
page="$root/build/web/glyphcaster.html"
if [ ! -f "$page" ]; then
  echo "serve_web: no $page yet; build it with tools/test.sh, or with" >&2
  echo "  cmake --preset default && cmake --build --preset default --target web_page" >&2
  echo "(emscripten comes with tools/setup.sh --tests)" >&2
  exit 1
fi
echo "Glyphcaster: http://localhost:$port/glyphcaster.html (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/build/web"
