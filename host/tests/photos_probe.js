// Injected by the test host: after the launch document (which references a
// picture by a Windows path) is open, links a photo folder through the
// host's native folder dialog (the smoke test answers the dialog) and
// reports the notice, the count in the status bar and whether the picture is
// drawn inside its person's symbol in picture mode.
(async () => {
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const report = (value) => window.webkit.messageHandlers.tressolindTest.postMessage(JSON.stringify(value));
  const until = async (test, ms) => {
    for (const end = Date.now() + ms; Date.now() < end && !test(); ) await sleep(100);
    return test();
  };
  const text = (id) => document.getElementById(id)?.textContent ?? '';
  const out = {};
  try {
    out.ready = await until(() => document.body.dataset.ready === 'true', 30000);
    out.opened = await until(() => document.querySelectorAll('#world g.obj.ind').length > 0, 10000);
    await until(() => /referenced/.test(text('toast')), 3000);
    out.notice = text('toast');
    out.before = text('status2');
    const run = window.__tressolind.runCommand;
    await run('pictureMode');
    await run('linkPhotos');
    out.toast = text('toast');
    out.status = text('status2');
    const image = () => document.querySelector('#world [data-id="ind1"] image');
    await until(() => image() !== null, 10000);
    out.picture = (image()?.getAttribute('href') ?? '').slice(0, 5);
    out.decoded = await new Promise((resolve) => {
      const probe = new Image();
      probe.onload = () => resolve(probe.naturalWidth);
      probe.onerror = () => resolve(0);
      probe.src = image()?.getAttribute('href') ?? '';
    });
  } catch (error) {
    out.error = String(error && error.stack ? error.stack : error);
  }
  report(out);
})();
