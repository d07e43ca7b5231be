// site.mjs - makes the browser build's site folder from the linked game and
// its data packages:
//   node site.mjs OUT_DIR SITE_DIR --hashed FILE... --page FILE[=NAME]...
// Each --hashed file of OUT_DIR is copied as NAME.HASH.EXT (the first 12 hex
// digits of its SHA-256), so its name changes with its content and it can
// be cached for good; the page's files keep their names. index.html gets
// the table of hashed names (the page and the game find every file
// through it). Every file that compresses gets FILE.br and FILE.gz beside
// it, for a server that sends them as they are. Files of an older build
// are removed.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const args = process.argv.slice(2);
const [outDir, siteDir] = args;
const hashedAt = args.indexOf('--hashed'), pageAt = args.indexOf('--page');
const hashedFiles = args.slice(hashedAt + 1, pageAt);
const pageFiles = args.slice(pageAt + 1);

// The packages that come once the game runs put their files in the file
// system a few milliseconds at a time, not all in one task (the later one
// holds some three hundred): the game plays on between the pieces, and the
// package counts as in once its last file is.
const kInPieces = /^(soon|later|cjk|voice-[a-z]+)\.js$/;
const kOneTask = /for \(var i = 0; i < files\.length; \+\+i\) \{\s*DataRequest\.prototype\.requests\[files\[i\]\.filename\]\.onload\(\);\s*\}\s*(Module\['removeRunDependency'\]\('[^']*'\);)/;
function inPieces(name, text) {
  if (!kOneTask.test(text)) throw new Error(`${name}: the file packager's loop over the files is not found`);
  return text.replace(kOneTask, (all, done) => `var next = 0;
          (function piece() {
            var start = performance.now();
            while (next < files.length && performance.now() - start < 4)
              DataRequest.prototype.requests[files[next++].filename].onload();
            if (next < files.length) return setTimeout(piece, 0);
            ${done}
          })();`);
}

fs.mkdirSync(siteDir, {recursive: true});
const made = new Set();
const names = {};
for (const name of hashedFiles) {
  let body = fs.readFileSync(path.join(outDir, name));
  if (kInPieces.test(name)) body = Buffer.from(inPieces(name, body.toString()));
  const hash = crypto.createHash('sha256').update(body).digest('hex').slice(0, 12);
  const ext = path.extname(name);
  const hashed = `${path.basename(name, ext)}.${hash}${ext}`;
  names[name] = hashed;
  fs.writeFileSync(path.join(siteDir, hashed), body);
  made.add(hashed);
}
for (const spec of pageFiles) {
  const [from, to = path.basename(from)] = spec.split('=');
  let body = fs.readFileSync(from);
  if (to === 'index.html') {
    const text = body.toString();
    const marker = 'var kFiles = {};';
    if (!text.includes(marker)) throw new Error(`${from}: no "${marker}" for the file names`);
    let page = text.replace(marker, `var kFiles = ${JSON.stringify(names)};`);
    // The loading screen's ring segment comes inside the page, painted
    // with it (the centre, larger, comes beside the game).
    for (const [file, name] of pageFiles.map((s) => s.split('='))) {
      if (name !== 'ring-segment.png') continue;
      const uri = `data:image/png;base64,${fs.readFileSync(file).toString('base64')}`;
      page = page.replaceAll(`"${name}"`, `"${uri}"`).replaceAll(`'${name}'`, `'${uri}'`);
    }
    body = Buffer.from(page);
  }
  fs.writeFileSync(path.join(siteDir, to), body);
  made.add(to);
}

// Compressed copies: Brotli at its best for code, a little faster for the
// data (pictures and sounds are compressed already).
const compressible = /\.(html|js|wasm|data|webmanifest|json)$/;
for (const name of [...made]) {
  if (!compressible.test(name)) continue;
  const body = fs.readFileSync(path.join(siteDir, name));
  const quality = name.endsWith('.data') ? 9 : 11;
  const br = zlib.brotliCompressSync(body, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: quality,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length,
    },
  });
  const gz = zlib.gzipSync(body, {level: 9});
  for (const [suffix, packed] of [['.br', br], ['.gz', gz]]) {
    if (packed.length >= body.length * 0.95) continue;
    fs.writeFileSync(path.join(siteDir, name + suffix), packed);
    made.add(name + suffix);
  }
}
for (const name of fs.readdirSync(siteDir))
  if (!made.has(name)) fs.rmSync(path.join(siteDir, name), {force: true, recursive: true});
const size = (n) => fs.statSync(path.join(siteDir, n)).size;
for (const [name, hashed] of Object.entries(names)) {
  const br = made.has(hashed + '.br') ? `, ${size(hashed + '.br')} as Brotli` : '';
  console.log(`site: ${hashed} ${size(hashed)} bytes${br}`);
}
