"""A map tile server on 127.0.0.1 for the walk: every tile is a plain 256x256 PNG drawn here (a
light ground with a grid, its shade alternating with the tile's position), so the map page
shows a map without reaching the internet."""
import http.server
import re
import threading

from screens import png

TILE = 256


def _tile(shade):
    """A light ground with a grid line every 64 pixels."""
    ground = bytes((236 - shade, 232 - shade, 220 - shade))
    line = bytes((190, 190, 180))
    grid_row = b"".join(line if x % 64 == 0 else ground for x in range(TILE))
    rows = [line * TILE if y % 64 == 0 else grid_row for y in range(TILE)]
    return png(TILE, TILE, b"".join(rows))


class TileServer:
    def __init__(self):
        tiles = (_tile(0), _tile(10))
        self.requests = 0
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                match = re.fullmatch(r"/(\d+)/(\d+)/(\d+)\.png", self.path)
                if not match:
                    self.send_error(404)
                    return
                server.requests += 1
                z, x, y = (int(part) for part in match.groups())
                body = tiles[(x + y) % 2]
                self.send_response(200)
                self.send_header("Content-Type", "image/png")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/{{z}}/{{x}}/{{y}}.png"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
