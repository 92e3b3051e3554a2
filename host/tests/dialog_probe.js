// Injected by the test host: a save through the native dialog, then a download
// started by the page. The path written is refused before the dialog and
// admitted after it; the save dialog starts in the launch file's folder; the
// download is written only where the user chooses.
(async () => {
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const host = window.webkit.messageHandlers.tressolind;
  const report = (value) => window.webkit.messageHandlers.tressolindTest.postMessage(JSON.stringify(value));
  const out = {};
  // Note when the page has taken its launch file: from then on the host knows its folder.
  let launched = false;
  const original = host.postMessage.bind(host);
  host.postMessage = async (message) => {
    const answer = await original(message);
    if (message && message.cmd === 'initial_files') launched = true;
    return answer;
  };
  const write = (path, text) => host.postMessage({ cmd: 'write_file', args: { path, bytes: btoa(text) } });
  try {
    for (const end = Date.now() + 30000; !launched && Date.now() < end; ) await sleep(100);
    out.launched = launched;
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

  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob(['downloaded through the dialog']));
  link.download = 'evil.desktop';
  document.body.append(link);
  link.click();
  link.remove();
})();
