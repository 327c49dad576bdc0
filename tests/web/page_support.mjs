// What the browser test and the browser benchmark share: the build folder
// served read-only on 127.0.0.1, the machine's own chromium started headless
// through puppeteer-core, and pages opened on a phone-sized screen with touch.
import { createRequire } from 'module';
import fs from 'fs';
import http from 'http';
import os from 'os';
import path from 'path';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};

// Serves the files of `dir` (nothing outside it). Resolves to { url, close }.
export async function serve(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const file = path.resolve(root, '.' + decodeURIComponent(new URL(req.url, 'http://localhost').pathname));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':'))
    for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

// Chromium, headless, with a fresh profile (removed by close()), WebGL on
// the CPU (swiftshader: the machine may have no GPU) and nothing that calls
// out to the network by itself.
export async function launchChromium(npmDir) {
  const puppeteer = createRequire(path.resolve(npmDir, 'package.json'))('puppeteer-core');
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium will not start as root otherwise
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tp-browser-'));
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir: profile });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page on a 360x640 phone screen (twice as many pixels) with touch; what it
// logs goes to `log`.
export async function openPhonePage(browser, url, log) {
  const page = await browser.newPage();
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  await page.emulate({
    viewport: { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
  });
  await page.goto(url);
  return page;
}

// Waits until `count()` (evaluated in the page) reaches `frame`.
export async function waitForCount(page, count, frame, what) {
  const deadline = Date.now() + 120000;
  while ((await page.evaluate(count)) < frame) {
    if (Date.now() > deadline) throw new Error(`${what}: the page did not reach frame ${frame} in 2 minutes`);
    await new Promise((resolve) => setTimeout(resolve, 2));
  }
}
