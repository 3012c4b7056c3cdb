#!/usr/bin/env bash
# Serves the browser page on this computer only, for a quick try:
# http://localhost:PORT/ (Web MIDI needs a secure context, which localhost
# is). Only the page is served, at / and /glyphcaster.html: the build folder
# around it is nobody's business. Ctrl+C stops the server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8000}
page="$root/build/web/glyphcaster.html"
if [ ! -f "$page" ]; then
  echo "serve_web: no $page yet; build it with tools/test.sh, or with" >&2
  echo "  cmake --preset dev && cmake --build --preset dev --target web_page" >&2
  echo "(emscripten comes with tools/setup.sh --tests)" >&2
  exit 1
fi
echo "Glyphcaster: http://localhost:$port/ (Ctrl+C stops)"
exec python3 - "$page" "$port" <<'PY'
import http.server, sys

page, port = sys.argv[1], int(sys.argv[2])

class PageOnly(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_page(True)

    def do_HEAD(self):
        self.send_page(False)

    def send_page(self, with_body):
        if self.path.split("?")[0] not in ("/", "/glyphcaster.html"):
            self.send_error(404)
            return
        # Read at each request, so a rebuilt page is served without a restart.
        with open(page, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if with_body:
            self.wfile.write(body)

try:
    http.server.ThreadingHTTPServer(("127.0.0.1", port), PageOnly).serve_forever()
except KeyboardInterrupt:
    pass
PY
