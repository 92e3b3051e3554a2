// Injected by the test host into the editor page (never part of the page or
// the shipped program). It waits for the page to boot and show its launch
// files, exercises the host from inside the page, and posts what it saw.
(async () => {
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const host = window.webkit.messageHandlers.tressolind;
  const report = (value) => window.webkit.messageHandlers.tressolindTest.postMessage(JSON.stringify(value));
  const failure = async (promise) => {
    try {
      await promise;
      return 'accepted';
    } catch (error) {
      return String(error && error.message ? error.message : error);
    }
  };
  const out = { uri: location.href, title: document.title };
  // Record what the host answers to the page's own request for launch files
  // (the editor opens them; it does not list them).
  const seen = [];
  const original = host.postMessage.bind(host);
  host.postMessage = async (message) => {
    const answer = await original(message);
    if (message && message.cmd === 'initial_files' && Array.isArray(answer)) {
      for (const file of answer) {
        const size = Array.isArray(file.bytes) ? file.bytes.length : atob(file.bytes).length;
        seen.push(`${file.name} (${size} bytes)`);
      }
    }
    return answer;
  };
  try {
    const until = async (test, ms) => {
      for (const end = Date.now() + ms; Date.now() < end && !test(); ) await sleep(100);
      return test();
    };
    out.ready = await until(() => document.body.dataset.ready === 'true', 30000);
    // The page asks for its launch files after the first render; give it a moment.
    await until(() => seen.length > 0, 5000);
    await until(() => document.querySelectorAll('#world g.obj.ind').length > 0, 5000);
    await sleep(300);
    out.launch = seen;
    out.docName = document.getElementById('docName')?.value ?? null;
    out.drawnPeople = document.querySelectorAll('#world g.obj.ind').length;

    out.second = (await host.postMessage({ cmd: 'initial_files', args: {} })).length;
    out.unknown = await failure(host.postMessage({ cmd: 'no_such_command', args: {} }));
    out.outside = await failure(host.postMessage({ cmd: 'read_file', args: { path: '/etc/hostname' } }));
    out.listRoot = await failure(host.postMessage({ cmd: 'list_dir', args: { path: '/' } }));

    try {
      new WebAssembly.Module(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]));
      out.wasm = true;
    } catch {
      out.wasm = false;
    }
    try {
      out.eval = (0, eval)('1 + 1') === 2;
    } catch {
      out.eval = false;
    }

    out.previousVisit = localStorage.getItem('tressolind:smoke');
    localStorage.setItem('tressolind:smoke', 'visited');

    const page = await fetch('/');
    out.csp = page.headers.get('content-security-policy');
    out.pageType = page.headers.get('content-type');
    const deep = await fetch('/deep/route/below');
    out.deepIsPage = (await deep.text()).includes('id="world"');
    out.deepCsp = deep.headers.get('content-security-policy') === out.csp;
    const icon = await fetch('/favicon.svg');
    out.iconType = icon.headers.get('content-type');
    out.iconCsp = icon.headers.get('content-security-policy');
    out.iconIsSvg = (await icon.text()).includes('<svg');
  } catch (error) {
    out.error = String(error && error.stack ? error.stack : error);
  }
  report(out);
})();
