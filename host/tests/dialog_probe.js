// Injected by the test host: a save through the native dialog. The path the
// user types is refused before the dialog and admitted after it.
(async () => {
  const host = window.webkit.messageHandlers.tressolind;
  const report = (value) => window.webkit.messageHandlers.tressolindTest.postMessage(JSON.stringify(value));
  const out = {};
  const write = (path, text) => host.postMessage({ cmd: 'write_file', args: { path, bytes: btoa(text) } });
  try {
    out.before = await write('/tmp/tressolind-smoke-unpicked.gno', 'x').then(
      () => 'accepted',
      (error) => error.message,
    );
    out.path = await host.postMessage({
      cmd: 'save_dialog',
      args: { defaultName: 'Family.gno', filters: [{ name: 'GenoPro document', extensions: ['gno'] }] },
    });
    out.write = out.path ? await write(out.path, 'saved through the dialog') : null;
  } catch (error) {
    out.error = String(error && error.message ? error.message : error);
  }
  report(out);
})();
