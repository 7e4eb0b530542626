// The frame: tabs, the header's buttons, the regeneration with the busy indicator and the
// desktop window's notices.
import { $, toast } from './util.js';
import { generate } from './generate.js';
import { exportCsv } from './csv.js';

export function switchTab(name) {
  document.querySelectorAll('.tab').forEach((t) => t.classList.toggle('active', t.dataset.tab === name));
  document.querySelectorAll('.panel').forEach((p) => p.classList.toggle('active', p.id === 'panel-' + name));
}

// Shows the busy indicator, lets the page draw it, then generates; `done`, when given, is
// the notice shown once a rota is drawn (the rota may be on another tab than the button).
export function runWithIndicator(done) {
  const ind = $('loading');
  if (ind) ind.style.display = 'inline-flex';
  setTimeout(async () => {
    let drawn = false;
    try {
      drawn = await generate();
    } finally {
      if (ind) ind.style.display = 'none';
    }
    if (drawn && done) toast(done);
  }, 30);
}

export function bind() {
  document.querySelectorAll('.tab').forEach((t) => t.addEventListener('click', () => switchTab(t.dataset.tab)));
  $('btnGenTop')?.addEventListener('click', () => runWithIndicator());
  $('btnCsv')?.addEventListener('click', exportCsv);
  $('btnPrint')?.addEventListener('click', () => window.print());
  // The desktop window saves downloads itself and says where the file went.
  window.addEventListener('tolvenry-saved', (e) => {
    if (e.detail && e.detail.path) toast('已儲存檔案：' + e.detail.path);
  });
}
