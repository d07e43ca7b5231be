// serve_test.mjs - the site server (serve.mjs) against bad requests and on
// what it sends: a strange path never stops it, nothing outside the site is
// served (also not through a link inside it), only GET and HEAD are
// answered, the build's .br and .gz files go out with their encoding, and
// only names with a content hash may be cached for long.
//
//   node serve_test.mjs
//
// Exit status: 0 all held, 1 a check failed.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const here = path.dirname(new URL(import.meta.url).pathname);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tallyvox-serve-'));
const site = path.join(work, 'site');
fs.mkdirSync(path.join(site, 'sub'), {recursive: true});
fs.writeFileSync(path.join(work, 'secret.txt'), 'outside the site\n');
fs.mkdirSync(path.join(work, 'secrets'));
fs.writeFileSync(path.join(work, 'secrets', 'key.txt'), 'outside the site\n');
fs.writeFileSync(path.join(site, 'index.html'), '<!doctype html><title>t</title>\n');
const js = 'console.log("tallyvox");\n'.repeat(50);
fs.writeFileSync(path.join(site, 'game.0123abcd.js'), js);
fs.writeFileSync(path.join(site, 'game.0123abcd.js.br'), zlib.brotliCompressSync(js));
fs.writeFileSync(path.join(site, 'game.0123abcd.js.gz'), zlib.gzipSync(js));
fs.writeFileSync(path.join(site, 'late.data'), 'late\n');
fs.symlinkSync(path.join(work, 'secret.txt'), path.join(site, 'link.txt'));
fs.symlinkSync(path.join(work, 'secrets'), path.join(site, 'sub', 'dir'));
fs.symlinkSync('index.html', path.join(site, 'home.html'));

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'}: ${what}${detail ? ' (' + detail + ')' : ''}`);
  if (!ok) failures++;
}

const server = spawn(process.execPath, [path.join(here, 'serve.mjs'), site, '0', '--hold', '^/late'],
                     {stdio: ['ignore', 'pipe', 'pipe']});
let serverErr = '';
server.stderr.on('data', (d) => (serverErr += d));
const port = await new Promise((resolve, reject) => {
  let out = '';
  const timer = setTimeout(() => reject(new Error('the server did not start: ' + serverErr)), 10000);
  server.stdout.on('data', (d) => {
    out += d;
    const m = /serving http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
    if (m) {
      clearTimeout(timer);
      resolve(Number(m[1]));
    }
  });
});

// One request with the path exactly as written; null when nothing answers.
function request(method, rawPath, headers = {}, limitMs = 5000) {
  return new Promise((resolve) => {
    const req = http.request({host: '127.0.0.1', port, method, path: rawPath, headers}, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks)}));
    });
    req.setTimeout(limitMs, () => {
      req.destroy();
      resolve(null);
    });
    req.on('error', () => resolve(null));
    req.end();
  });
}

try {
  for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS']) {
    const r = await request(method, '/index.html');
    check(r && r.status === 405 && r.headers.allow === 'GET, HEAD', `${method} gets 405 with Allow`,
          r ? `${r.status}, Allow ${r.headers.allow}` : 'no answer');
  }
  for (const link of ['/link.txt', '/sub/dir/key.txt']) {
    const r = await request('GET', link);
    check(r && r.status === 404 && !r.body.toString().includes('outside'),
          `a link inside the site to ${link === '/link.txt' ? 'a file' : 'a folder'} outside is not followed`,
          r ? `${r.status}` : 'no answer');
  }
  const inner = await request('GET', '/home.html');
  check(inner && inner.status === 200, 'a link to a file inside the site is served', inner ? `${inner.status}` : '');

  for (const bad of ['/%00', '/index.html%00.png', '/%ff', '/..%2f..%2fetc%2fpasswd', '/%2e%2e/secret.txt']) {
    const r = await request('GET', bad);
    check(r && r.status >= 400 && r.status < 500, `GET ${bad} is refused with a status`, r ? `${r.status}` : 'no answer');
  }
  const after = await request('GET', '/');
  check(after && after.status === 200, 'the server still answers after them', after ? `${after.status}` : 'no answer');
  check(server.exitCode === null, 'the server is still running', serverErr.slice(-200));

  const head = await request('HEAD', '/index.html');
  check(head && head.status === 200 && head.body.length === 0, 'HEAD answers without a body');

  const br = await request('GET', '/game.0123abcd.js', {'Accept-Encoding': 'gzip, deflate, br'});
  check(br && br.headers['content-encoding'] === 'br' && zlib.brotliDecompressSync(br.body).toString() === js,
        'the .br file goes to a browser that takes Brotli', br && br.headers['content-encoding']);
  const gz = await request('GET', '/game.0123abcd.js', {'Accept-Encoding': 'gzip'});
  check(gz && gz.headers['content-encoding'] === 'gzip' && zlib.gunzipSync(gz.body).toString() === js,
        'the .gz file goes to a browser that takes only gzip', gz && gz.headers['content-encoding']);
  const plain = await request('GET', '/game.0123abcd.js');
  check(plain && !plain.headers['content-encoding'] && plain.body.toString() === js &&
        /text\/javascript/.test(plain.headers['content-type']) && plain.headers.vary === 'Accept-Encoding',
        'the plain file goes to a browser that takes neither');
  check(/immutable/.test(br && br.headers['cache-control']) && /max-age=31536000/.test(br.headers['cache-control']),
        'a hashed name may be cached for a year', br && br.headers['cache-control']);
  const page = await request('GET', '/', {'Accept-Encoding': 'gzip'});
  check(page && page.headers['cache-control'] === 'no-cache' && page.headers['content-encoding'] === 'gzip' &&
        zlib.gunzipSync(page.body).toString().startsWith('<!doctype'),
        'the page is checked again on each visit and gzipped here', page && page.headers['cache-control']);

  const early = await request('GET', '/late.data', {}, 500);
  check(early === null, 'a held file is not answered before SIGUSR2');
  const late = request('GET', '/late.data');
  await new Promise((r) => setTimeout(r, 200));
  server.kill('SIGUSR2');
  const got = await late;
  check(got && got.status === 200 && got.body.toString() === 'late\n', 'after SIGUSR2 the held file comes');
} finally {
  server.kill();
  fs.rmSync(work, {recursive: true, force: true});
}
process.exit(failures ? 1 : 0);
