// Start-up: wires the parts together. The core is loaded first (browsers refuse to compile
// a large module synchronously on the main thread; its compilation began while the page was
// read), then the steps run in their fixed order, up to the first rota: the tabs not shown
// are drawn, and the search's web workers started, once it is on the screen. Each tab
// registers with the controller what it draws after a change; the first drawing below is
// explicit.
import { engine, loadEngine, withFields } from './engine.js';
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
import { initStaffPanel, renderStaffPanel } from './tabs/staff.js';
import { initShop } from './tabs/shop.js';
import { registerServiceWorker } from './offline.js';
import { initPublish } from './publish.js';

// The next frame, or a moment where frames are not drawn (a page not shown).
const nextFrame = () => new Promise((resolve) => {
  requestAnimationFrame(() => setTimeout(resolve, 0));
  setTimeout(resolve, 100);
});

async function start() {
  await loadEngine();
  performance.mark('core-loaded');
  state.RAW_DATA_JSON = $('data').textContent;
  state.DATA = engine.normalizeMonth(JSON.parse(state.RAW_DATA_JSON));
  state.rules = engine.defaultRules();
  bind();
  bindFileCard();
  initSched();
  initAvail();
  initPublish();
  loadLocal();
  loadDataLocal();
  checkStoredAliases();
  initYearMonthBar();
  updateHeaderFromData();
  refreshWarnDates();
  // The availability tab shows these warnings, from availability and demand alone, as they
  // stand before the generation adds its unfilled slots (it gives the month a map of its own).
  const dataWarnDates = state.DATA.warnDates;
  // The staff tab's view stores the shown person's inferred rule in the month, which the
  // generation's record reads (a rota shown again at the next start must come from the same
  // month): it comes before the generation, the drawing of the tab after it.
  initStaffPanel();
  performance.mark('search-started');
  await generate({ restore: true });
  document.body.dataset.drawn = '1';
  // The rota reaches the screen before the tabs not shown are drawn and the search's workers
  // start: the start-up search runs on the page's thread, and the workers starting beside it
  // only took their share of the processor.
  await nextFrame();
  const workers = startWorkers();
  renderAvail(withFields(state.DATA, { warnDates: dataWarnDates }));
  renderStaffPanel();
  for (const step of [bindRulesTab, renderRules, renderCustomRules, initImport, initShop]) step();
  registerServiceWorker();
  await workers;
  document.body.dataset.ready = '1';
}

start().catch((e) => {
  console.error(e);
  document.body.dataset.drawn = '1';
  const box = $('startError');
  if (box) {
    box.hidden = false;
    box.textContent = '啟動失敗：' + (e && e.message ? e.message : String(e));
  }
});
