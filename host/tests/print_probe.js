// Injected by the test host: sets the page layout through the Page Layout
// dialog (A4, portrait, three pages across, with the title), prints the
// launch document and reports what the print sheet held. The test host sends
// the print to a PDF file instead of showing the print dialog.
(async () => {
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const report = (value) => window.webkit.messageHandlers.tressolindTest.postMessage(JSON.stringify(value));
  const until = async (test, ms) => {
    for (const end = Date.now() + ms; Date.now() < end && !test(); ) await sleep(100);
    return test();
  };
  const out = {};
  try {
    out.ready = await until(() => document.body.dataset.ready === 'true', 30000);
    out.opened = await until(() => document.querySelectorAll('#world g.obj.ind').length > 0, 10000);
    const run = window.__tressolind.runCommand;

    const dialog = run('pageLayout');
    await until(() => document.querySelector('.page-layout') !== null, 5000);
    const set = (selector, value) => {
      const field = document.querySelector(selector);
      field.value = value;
      field.dispatchEvent(new Event('change', { bubbles: true }));
    };
    set('.page-layout select[name=paper]', 'A4');
    set('.page-layout select[name=orientation]', 'portrait');
    set('.page-layout input[name=pagesWide]', '3');
    document.querySelector('.page-layout input[name=title]').checked = true;
    document.querySelector('.modal-foot .btn.primary').click();
    await dialog;
    out.layout = JSON.parse(localStorage.getItem('tressolind:prefs') || '{}').layout ?? null;

    await run('print');
    const sheet = document.getElementById('print-sheet');
    out.pages = sheet ? sheet.querySelectorAll('.print-page').length : -1;
    out.pageSize = sheet ? sheet.dataset.pageSize : null;
    out.title = sheet?.querySelector('h1')?.textContent ?? null;
    out.toast = document.getElementById('toast')?.classList.contains('show') ? document.getElementById('toast').textContent : '';
  } catch (error) {
    out.error = String(error && error.stack ? error.stack : error);
  }
  report(out);
})();
