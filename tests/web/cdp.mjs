// cdp.mjs - headless Chromium driven over the DevTools protocol, for the
// web test (drive.mjs) and the phone audit (audit.mjs): start the browser
// with a profile of its own, talk to it, and evaluate in a page.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const kCallLimitMs = 20000;

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Starts Chromium; resolves to {wsUrl, stop}. stop() kills it and removes
// its profile.
export function startBrowser(chromium, {width, height}, extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tallyvox-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic',
    '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-extensions', '--mute-audio', '--autoplay-policy=document-user-activation-required', '--lang=en-US', '--remote-debugging-port=0',
    `--user-data-dir=${profile}`, `--window-size=${width},${height}`, ...extraArgs,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push('about:blank');
  const browser = spawn(chromium, args, {stdio: ['ignore', 'ignore', 'pipe']});
  const stop = () => {
    if (browser.exitCode === null) browser.kill('SIGKILL');
    try {
      fs.rmSync(profile, {recursive: true, force: true});
    } catch {}
  };
  // A driver killed by its time limit (timeout, ctest) must not leave the
  // browser behind: an orphan keeps playing the page on a core of its own.
  process.once('exit', stop);
  for (const sig of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
    process.once(sig, () => {
      stop();
      process.exit(128 + os.constants.signals[sig]);
    });
  }
  return new Promise((resolve, reject) => {
    let err = '';
    const timer = setTimeout(() => reject(new Error('no DevTools address after 30 s: ' + err.slice(-500))), 30000);
    browser.stderr.on('data', (d) => {
      err += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(err);
      if (m) {
        clearTimeout(timer);
        resolve({wsUrl: m[1], stop});
      }
    });
    browser.on('exit', (code) => reject(new Error(`chromium exited (${code}): ${err.slice(-500)}`)));
  });
}

export class Cdp {
  constructor(ws) {
    this.ws = ws;
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    ws.onmessage = (ev) => {
      const msg = JSON.parse(ev.data);
      if (msg.id && this.pending.has(msg.id)) {
        const {resolve, reject, timer} = this.pending.get(msg.id);
        clearTimeout(timer);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(JSON.stringify(msg.error)));
        else resolve(msg.result);
      } else if (msg.method) {
        for (const fn of this.listeners) fn(msg);
      }
    };
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    this.ws.send(JSON.stringify({id, method, params, sessionId}));
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`${method}: no answer in ${kCallLimitMs / 1000} s`));
      }, kCallLimitMs);
      this.pending.set(id, {resolve, reject, timer});
    });
  }
}

export function connect(wsUrl) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(wsUrl);
    const timer = setTimeout(() => reject(new Error('DevTools connection timed out')), 10000);
    ws.onopen = () => {
      clearTimeout(timer);
      resolve(new Cdp(ws));
    };
    ws.onerror = () => reject(new Error('DevTools connection failed'));
  });
}

// A new tab and its session.
export async function openPage(cdp) {
  const {targetId} = await cdp.send('Target.createTarget', {url: 'about:blank'});
  const {sessionId} = await cdp.send('Target.attachToTarget', {targetId, flatten: true});
  return {targetId, sessionId};
}

// The value of an expression in the page (promises awaited).
export async function evaluateIn(cdp, sessionId, expr) {
  const r = await cdp.send('Runtime.evaluate', {expression: expr, returnByValue: true, awaitPromise: true},
                           sessionId);
  if (r.exceptionDetails) throw new Error(`${expr}: ${r.exceptionDetails.text}`);
  return r.result.value;
}

// Polls fn until it gives something true; throws after limitMs.
export async function waitFor(what, fn, limitMs) {
  const t0 = Date.now();
  let last;
  while (Date.now() - t0 < limitMs) {
    try {
      last = await fn();
      if (last) return last;
    } catch (e) {
      last = e.message;
    }
    await sleep(100);
  }
  throw new Error(`${what}: not within ${limitMs / 1000} s${typeof last === "string" ? ": " + last : ""}`);
}

// The end of a script that drives a browser: finish(code) stops the browser
// given to setStop and exits, and a run past limitMs fails as too long.
export function exitGuard(limitMs, what) {
  let stop = () => {};
  const finish = (code) => {
    stop();
    process.exit(code);
  };
  setTimeout(() => {
    console.log(`FAIL: ${what} took longer than ${limitMs / 1000} s`);
    finish(1);
  }, limitMs).unref();
  return {finish, setStop: (fn) => { stop = fn; }};
}
