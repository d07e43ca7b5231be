// serve.mjs - a static file server on 127.0.0.1 for the browser build:
//   node serve.mjs SITE_DIR PORT [--hold REGEX]     (PORT 0: any free port)
// Prints "serving http://127.0.0.1:PORT/" once it listens. Files are sent
// with their MIME types (the .wasm must be application/wasm to stream); the
// build's own FILE.br and FILE.gz beside a file are sent in its place when
// the browser takes Brotli or gzip, other text is gzipped here. Names that
// carry a content hash (tallyvox.0123abcd.wasm) may be cached for a year,
// everything else is checked again on each visit.
//
// --hold REGEX keeps back the answer to every path that matches until the
// server gets SIGUSR2 (the web test holds the second data package so).
//
// Only GET and HEAD; nothing outside SITE_DIR, also not through a link.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const args = process.argv.slice(2);
let hold = null;
const holdAt = args.indexOf('--hold');
if (holdAt >= 0) {
  hold = new RegExp(args[holdAt + 1]);
  args.splice(holdAt, 2);
}
const [site, portArg] = args;
const root = fs.realpathSync(path.resolve(site || '.'));
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
};
const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.webmanifest', '.json', '.txt']);
const hashed = /\.[0-9a-f]{8,}\.[a-z0-9]+$/;
const gzipped = new Map();  // path -> {mtime, body}

let held = [];
process.on('SIGUSR2', () => {
  const waiting = held;
  hold = null;
  held = [];
  for (const go of waiting) go();
});

// The real path of a file inside the site, or null: links are followed and
// what they lead to must lie inside too.
async function inside(file) {
  try {
    const real = await fs.promises.realpath(file);
    return real === root || real.startsWith(root + path.sep) ? real : null;
  } catch {
    return null;
  }
}

async function statFile(file) {
  try {
    const st = await fs.promises.stat(file);
    return st.isFile() ? st : null;
  } catch {
    return null;
  }
}

async function answer(req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, {'Allow': 'GET, HEAD', 'Content-Type': 'text/plain'}).end('only GET and HEAD\n');
    return;
  }
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (rel.includes('\0')) {
    res.writeHead(400).end();
    return;
  }
  if (rel.endsWith('/')) rel += 'index.html';
  const wanted = path.join(root, path.normalize(rel));
  if (wanted !== root && !wanted.startsWith(root + path.sep)) {
    res.writeHead(403).end();
    return;
  }
  const notFound = () => res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
  const file = await inside(wanted);
  const st = file && (await statFile(file));
  if (!st) return notFound();

  if (hold && hold.test(rel)) await new Promise((go) => held.push(go));

  const ext = path.extname(file);
  const headers = {
    'Content-Type': types[ext] || 'application/octet-stream',
    'Cache-Control': hashed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
  };
  const accepts = req.headers['accept-encoding'] || '';
  let body = file, size = st.size;
  if (compressible.has(ext)) {
    headers['Vary'] = 'Accept-Encoding';
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (!new RegExp(`\\b${encoding}\\b`).test(accepts)) continue;
      const packed = await inside(file + suffix);
      const pst = packed && (await statFile(packed));
      if (!pst) continue;
      headers['Content-Encoding'] = encoding;
      body = packed;
      size = pst.size;
      break;
    }
    if (!headers['Content-Encoding'] && /\bgzip\b/.test(accepts)) {
      let hit = gzipped.get(file);
      if (!hit || hit.mtime !== st.mtimeMs) {
        hit = {mtime: st.mtimeMs, body: zlib.gzipSync(await fs.promises.readFile(file), {level: 6})};
        gzipped.set(file, hit);
      }
      headers['Content-Encoding'] = 'gzip';
      headers['Content-Length'] = hit.body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : hit.body);
      return;
    }
  }
  headers['Content-Length'] = size;
  res.writeHead(200, headers);
  if (req.method === 'HEAD') return res.end();
  fs.createReadStream(body).on('error', () => res.destroy()).pipe(res);
}

const server = http.createServer((req, res) => {
  answer(req, res).catch(() => {
    if (!res.headersSent) res.writeHead(500).end();
    else res.destroy();
  });
});
server.listen(Number(portArg || 8080), '127.0.0.1', () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
});
