// Serves the built page (dist/) on 127.0.0.1 the way the desktop host does:
// unknown paths fall back to index.html, and HTML responses carry the
// content-security policy. Used by scripts/run when there is no display, and
// by the browser tests.
//
//   node scripts/serve.mjs [--port N] [--root DIR]
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

// The host's policy. WebAssembly compilation needs 'wasm-unsafe-eval' (it
// allows no JavaScript eval); the host adds its IPC origin to connect-src.
export const CONTENT_SECURITY_POLICY = [
  "default-src 'self'",
  "script-src 'self' 'wasm-unsafe-eval'",
  "style-src 'self' 'unsafe-inline'",
  "img-src 'self' blob: data:",
  "font-src 'self' data:",
  "connect-src 'self' blob: data:",
  "object-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
  "frame-ancestors 'none'",
].join('; ');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.gno': 'application/octet-stream',
  '.xml': 'application/xml',
};

async function readAsset(root, urlPath) {
  let rel;
  try {
    rel = decodeURIComponent(urlPath.split(/[?#]/)[0]).replace(/\/+$/, '');
  } catch {
    rel = '';
  }
  // Same lookup order as the host: the path, path.html, path/index.html, then the page.
  const candidates = rel ? [rel, `${rel}.html`, `${rel}/index.html`, '/index.html'] : ['/index.html'];
  for (const candidate of candidates) {
    const file = path.resolve(root, `.${candidate}`);
    if (file !== root && !file.startsWith(root + path.sep)) continue; // outside dist/
    try {
      return { file, body: await readFile(file) };
    } catch {
      // try the next candidate
    }
  }
  return undefined;
}

/** Starts the server; resolves with { server, url } once it listens. Port 0 picks a free one. */
export function servePage({ root = path.join(repo, 'dist'), port = 8080, host = '127.0.0.1', tryNext = 0 } = {}) {
  const dir = path.resolve(root);
  const server = createServer(async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405).end();
      return;
    }
    const asset = await readAsset(dir, new URL(req.url ?? '/', 'http://localhost').pathname);
    if (!asset) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found');
      return;
    }
    const type = TYPES[path.extname(asset.file).toLowerCase()] ?? 'application/octet-stream';
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-store', 'X-Content-Type-Options': 'nosniff' };
    if (type.startsWith('text/html')) headers['Content-Security-Policy'] = CONTENT_SECURITY_POLICY;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : asset.body);
  });
  return new Promise((resolve, reject) => {
    let attempt = port;
    server.on('error', (error) => {
      if (error.code === 'EADDRINUSE' && port !== 0 && attempt < port + tryNext) {
        attempt += 1;
        server.listen(attempt, host);
      } else {
        reject(error);
      }
    });
    server.on('listening', () => {
      const { port: actual } = server.address();
      resolve({ server, url: `http://${host}:${actual}/` });
    });
    server.listen(attempt, host);
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && args[i + 1] ? args[i + 1] : fallback;
  };
  const port = Number(option('--port', '8080'));
  const root = path.resolve(option('--root', path.join(repo, 'dist')));
  try {
    const { url } = await servePage({ root, port, tryNext: 50 });
    console.log(`Serving ${path.relative(process.cwd(), root) || '.'} at ${url} (Ctrl+C stops)`);
  } catch (error) {
    console.error(`serve: ${error.message}`);
    process.exit(1);
  }
}
