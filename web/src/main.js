// Start-up: wires the parts together. The core is loaded first (browsers refuse to compile
// a large module synchronously on the main thread), then the steps run in their fixed order.
// Each tab registers with the controller what it draws after a change; the first drawing
// below is explicit.
import { engine, loadEngine } from './engine.js';
import { startWorkers } from './workers.js';
import { state } from './state.js';
import { $ } from './util.js';
import { bind } from './shell.js';
import { checkStoredAliases, loadLocal, loadDataLocal } from './storage.js';
import { initYearMonthBar, updateHeaderFromData } from './calendar.js';
import { bindFileCard } from './files.js';
import { refreshWarnDates, generate } from './generate.js';
import { bindRulesTab, renderRules, renderCustomRules } from './tabs/rules.js';
import { initSched } from './tabs/sched.js';
import { initAvail, renderAvail } from './tabs/avail.js';
import { initImport } from './tabs/import.js';
import { initStaffPanel } from './tabs/staff.js';
import { initShop } from './tabs/shop.js';
import { registerServiceWorker } from './offline.js';
import { initPublish } from './publish.js';

async function start() {
  await loadEngine();
  startWorkers();
  state.RAW_DATA_JSON = $('data').textContent;
  state.DATA = engine.normalizeMonth(JSON.parse(state.RAW_DATA_JSON));
  state.rules = engine.defaultRules();
  bind();
  bindRulesTab();
  bindFileCard();
  initSched();
  initAvail();
  initPublish();
  loadLocal();
  loadDataLocal();
  checkStoredAliases();
  initYearMonthBar();
  updateHeaderFromData();
  renderRules();
  renderCustomRules();
  refreshWarnDates();
  renderAvail();
  initImport();
  initStaffPanel();
  initShop();
  await generate({ restore: true });
  registerServiceWorker();
  document.body.dataset.ready = '1';
}

start().catch((e) => {
  console.error(e);
  $('startLoading')?.classList.add('failed');
  const box = $('startError');
  if (box) {
    box.hidden = false;
    box.textContent = '啟動失敗：' + (e && e.message ? e.message : String(e));
  }
});
