// The frame: tabs, the header's buttons and the regeneration with the busy indicator.
import { $ } from './util.js';
import { generate } from './generate.js';
import { exportCsv } from './csv.js';

export function switchTab(name) {
  document.querySelectorAll('.tab').forEach((t) => t.classList.toggle('active', t.dataset.tab === name));
  document.querySelectorAll('.panel').forEach((p) => p.classList.toggle('active', p.id === 'panel-' + name));
}

// Shows the busy indicator, lets the page draw it, then generates.
export function runWithIndicator() {
  const ind = $('loading');
  if (ind) ind.style.display = 'inline-flex';
  setTimeout(() => {
    try {
      generate();
    } finally {
      if (ind) ind.style.display = 'none';
    }
  }, 30);
}

export function bind() {
  document.querySelectorAll('.tab').forEach((t) => t.addEventListener('click', () => switchTab(t.dataset.tab)));
  $('btnGenTop')?.addEventListener('click', runWithIndicator);
  $('btnCsv')?.addEventListener('click', exportCsv);
  $('btnPrint')?.addEventListener('click', () => window.print());
}
