// Injected by the test host (never part of the page or the shipped program):
// the case library across a restart of the host. The first run, started with
// a launch file, files that document in the library; the second, started
// without files, unlocks the library with the same password and opens the case.
(async () => {
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const report = (value) => window.webkit.messageHandlers.tressolindTest.postMessage(JSON.stringify(value));
  const until = async (test, ms) => {
    for (const end = Date.now() + ms; Date.now() < end && !test(); ) await sleep(100);
    return test();
  };
  const password = 'smoke test library';
  const out = {};
  // Note when the page has asked for its launch files (it opens them at once).
  const host = window.webkit.messageHandlers.tressolind;
  let launched = false;
  const original = host.postMessage.bind(host);
  host.postMessage = async (message) => {
    const answer = await original(message);
    if (message && message.cmd === 'initial_files') launched = true;
    return answer;
  };
  // Answers the password dialog once it shows.
  const answer = async () => {
    const box = await until(() => document.querySelector('.modal[aria-label="Case Library"] input[type=password]'), 20000);
    if (!box) throw new Error('no password dialog');
    const modal = document.querySelector('.modal[aria-label="Case Library"]');
    for (const field of modal.querySelectorAll('input[type=password]')) field.value = password;
    out.confirmAsked = modal.querySelectorAll('input[type=password]').length === 2;
    modal.querySelector('.modal-foot .btn[data-value="ok"]').click();
  };
  try {
    out.ready = await until(() => document.body.dataset.ready === 'true', 30000);
    const run = window.__tressolind.runCommand;
    await until(() => launched, 10000);
    await sleep(1000);
    // A mark of this probe's own tells the runs apart.
    if (localStorage.getItem('tressolind:library-smoke') === null) {
      out.step = 'save';
      out.docName = document.getElementById('docName').value;
      void run('librarySave');
      await answer();
      const toast = document.getElementById('toast');
      await until(() => /case library/.test(toast.textContent), 30000);
      out.toast = toast.textContent;
      out.recovery = localStorage.getItem('tressolind:last');
      localStorage.setItem('tressolind:library-smoke', 'saved');
    } else {
      out.step = 'open';
      void run('libraryOpen');
      await answer();
      const row = await until(() => document.querySelector('.library-table tbody tr'), 30000);
      out.rows = [...document.querySelectorAll('.library-table tbody tr')].map((r) => r.cells[0].textContent);
      if (row) {
        [...row.querySelectorAll('button')].find((b) => b.textContent === 'Open').click();
        await until(() => document.getElementById('docName').value === out.rows[0], 30000);
        await sleep(300);
      }
      out.docName = document.getElementById('docName').value;
      out.drawnPeople = document.querySelectorAll('#world g.obj.ind').length;
    }
  } catch (error) {
    out.error = String(error && error.stack ? error.stack : error);
  }
  report(out);
})();
