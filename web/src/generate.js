// A generation: the core refreshes the date warnings, searches (keeping the pinned cells) and
// labels the rota; the page stores the result, keeps the warnings in the month, lays the
// month's edits over it (edits.js) and announces the new rota.
import { engine } from './engine.js';
import { state } from './state.js';
import { $ } from './util.js';
import { afterGeneration, beforeGeneration } from './edits.js';
import { changed, RESULT, WARNINGS } from './controller.js';
import { generateInWorkers } from './workers.js';

const NO_ROTA = '找不到合法班表：請先到「可排時間」檢查是否人力不足，或到「規則設定」放寬規則後再試';

// The date warnings from availability and demand alone.
export function refreshWarnDates() {
  state.DATA.warnDates = engine.computeWarnMap(state.DATA, state.rules);
}

function showProblem(text) {
  const el = $('schedProblem');
  if (!el) return;
  el.hidden = !text;
  el.textContent = text;
}

// True when a rota was drawn. `restore` (start-up, a loaded data file, a month switch, the
// reset): the month's edits all stay, when the month and rules are those the edited rota was
// generated from that very rota is shown again, and the undo history starts afresh. `search`, when given, is the search mode of this generation only
// ("strong" for the key figure's offer); the rules keep theirs. The search runs in web workers
// (workers.js), so the rota is drawn a moment later; while it runs the page says so
// (data-generating on the body), from the call on even when it starts `delay` ms later (the
// busy indicator's chance to be drawn).
export async function generate(options = {}, delay = 0) {
  generating += 1;
  document.body.dataset.generating = '1';
  try {
    if (delay) await new Promise((resolve) => setTimeout(resolve, delay));
    return await generateNow(options);
  } finally {
    if (--generating === 0) delete document.body.dataset.generating;
  }
}

let generating = 0;

async function generateNow({ restore = false, search } = {}) {
  const start = performance.now();
  const D = state.DATA;
  const before = beforeGeneration();
  const rules = search ? { ...state.rules, searchMode: search } : state.rules;
  let r;
  try {
    r = (restore && engine.restoredGeneration(D, rules)) || await generateInWorkers(D, rules);
  } catch (e) {
    // A month the core cannot schedule at all: say so, keep what is shown.
    alert('排班失敗：' + (e && e.message ? e.message : String(e)));
    return false;
  }
  // The month was replaced while the search ran: the generation that follows the change draws.
  if (state.DATA !== D) return false;
  state.DATA.warnDates = r.warnDates;
  showProblem(r.problem || '');
  if (r.problem) {
    // Nobody or nothing to schedule yet: the reason stands above the (empty) rota.
    state.last = null;
    changed(RESULT);
    $('genTime').textContent = '';
    return false;
  }
  if (!r.last) {
    alert(NO_ROTA);
    changed(WARNINGS);
    return false;
  }
  const ms = Math.round(performance.now() - start);
  state.generated = { ...r.last, ms };
  afterGeneration(before, { keepEdits: restore });
  changed(RESULT);
  $('genTime').textContent = '（求解 ' + ms + ' ms）';
  // The page-load benchmark measures up to the first of these marks.
  performance.mark('rota-drawn');
  return true;
}
