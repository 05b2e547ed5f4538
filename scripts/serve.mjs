// Serves the built site on 127.0.0.1 only: `node scripts/serve.mjs [SITE_DIR] [PORT]`. The port is
// 8080 unless given; when it is taken, any free one. The tests and the benchmark import serve().
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

async function answer(root, request, response, { cacheControl, base, hold }) {
  const whole = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const path = whole.startsWith(base) ? whole.slice(base.length - 1) : '';
  const file = normalize(join(root, path.endsWith('/') ? `${path}index.html` : path));
  if (!path || !file.startsWith(root + sep) || !['GET', 'HEAD'].includes(request.method)) {
    response.writeHead(404).end();
    return;
  }
  if (hold) await hold(path.slice(1));
  try {
    const [body, info] = await Promise.all([readFile(file), stat(file)]);
    // Without Cache-Control, as many static servers answer, a browser may keep a file for a
    // while on its own judgement of Last-Modified.
    response.writeHead(200, {
      'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      ...(cacheControl ? { 'Cache-Control': 'no-cache' } : { 'Last-Modified': info.mtime.toUTCString() }),
    });
    response.end(request.method === 'HEAD' ? undefined : body);
  } catch {
    response.writeHead(404).end();
  }
}

function listen(server, port) {
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', fail);
      done();
    });
  });
}

// Starts serving siteDir; resolves to { server, url }. Port 0 takes a free one. With
// cacheControl false the server sends no Cache-Control, only Last-Modified. base is the path
// the site is served under ('/' unless given, '/some/path/' for a sub-path); hold(name), where
// given, is awaited before each file of the site is answered.
export async function serve(siteDir, port = 0, { cacheControl = true, base = '/', hold } = {}) {
  const root = resolve(siteDir);
  const server = createServer((request, response) => {
    answer(root, request, response, { cacheControl, base, hold })
      .catch(() => response.writeHead(500).end());
  });
  try {
    await listen(server, port);
  } catch (error) {
    if (error.code !== 'EADDRINUSE' || port === 0) throw error;
    await listen(server, 0);
  }
  return { server, url: `http://127.0.0.1:${server.address().port}${base}` };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const here = fileURLToPath(new URL('.', import.meta.url));
  const site = process.argv[2] ?? join(here, '..', 'build-web', 'site');
  const { url } = await serve(site, Number(process.argv[3] ?? 8080));
  console.log(`squaring-aid is at ${url} (Ctrl-C stops it)`);
}
