// A generation: the core refreshes the date warnings, searches (keeping the pinned cells) and
// labels the rota; the page stores the result, keeps the warnings in the month, lays the
// month's edits over it (edits.js) and announces the new rota.
import { engine } from './engine.js';
import { state } from './state.js';
import { $ } from './util.js';
import { afterGeneration, beforeGeneration } from './edits.js';
import { changed, RESULT, WARNINGS } from './controller.js';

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
// generated from that very rota is shown again, and the undo history starts afresh.
export function generate({ restore = false } = {}) {
  const start = performance.now();
  const before = beforeGeneration();
  let r;
  try {
    r = (restore && engine.restoredGeneration(state.DATA, state.rules)) || engine.generate(state.DATA, state.rules);
  } catch (e) {
    // A month the core cannot schedule at all: say so, keep what is shown.
    alert('排班失敗：' + (e && e.message ? e.message : String(e)));
    return false;
  }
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
