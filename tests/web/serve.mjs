// serve.mjs - a static file server on 127.0.0.1 for the browser build:
//   node serve.mjs SITE_DIR PORT      (PORT 0: any free port)
// Prints "serving http://127.0.0.1:PORT/" once it listens. Files are sent
// with their MIME types (the .wasm must be application/wasm to stream) and
// gzip-compressed when the browser asks for it.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [site, portArg] = process.argv.slice(2);
const root = path.resolve(site || '.');
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};
const gzipped = new Map();  // path -> {mtime, body}

const server = http.createServer((req, res) => {
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.join(root, path.normalize(rel));
  // Nothing outside the site folder.
  if (file !== root && !file.startsWith(root + path.sep)) {
    res.writeHead(403).end();
    return;
  }
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) {
      res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    };
    const gz = /\bgzip\b/.test(req.headers['accept-encoding'] || '') && !file.endsWith('.png');
    if (!gz) {
      headers['Content-Length'] = st.size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') return res.end();
      fs.createReadStream(file).pipe(res);
      return;
    }
    let hit = gzipped.get(file);
    if (!hit || hit.mtime !== st.mtimeMs) {
      hit = {mtime: st.mtimeMs, body: zlib.gzipSync(fs.readFileSync(file), {level: 6})};
      gzipped.set(file, hit);
    }
    headers['Content-Encoding'] = 'gzip';
    headers['Content-Length'] = hit.body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : hit.body);
  });
});
server.listen(Number(portArg || 8080), '127.0.0.1', () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
});
