// Start-up: wires the parts together. The core is loaded first (browsers refuse to compile
// a large module synchronously), then the seed month is read and the page drawn.
import { engine, loadEngine } from './engine.js';
import { state } from './state.js';
import { $ } from './util.js';

function updateHeader() {
  const D = state.DATA;
  $('hdrShop').textContent = D.shop ? '· ' + D.shop : '';
  $('hdrMonth').textContent = D.month;
  document.title = 'Tolvenry · ' + D.shop + ' ' + D.month;
}

async function start() {
  await loadEngine();
  state.RAW_DATA_JSON = $('data').textContent;
  state.DATA = engine.normalizeMonth(JSON.parse(state.RAW_DATA_JSON));
  state.rules = engine.defaultRules();
  updateHeader();
  document.body.dataset.ready = '1';
}

start().catch((e) => {
  console.error(e);
  const box = document.getElementById('startError');
  if (box) {
    box.hidden = false;
    box.textContent = '啟動失敗：' + (e && e.message ? e.message : String(e));
  }
});
