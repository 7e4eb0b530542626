// How the screenshot import's result is scored against the intended meaning of chat-screenshot
// fixtures (the JSON written by the fixtures' generator). Shared by bench/ocr-accuracy.mjs and
// the browser tests that check the import end to end.
//
// A thread is a list of screenshot names whose JSON files lie in `dir`. Each person's intended
// calendar is the whole comment (`full`) when it is cut across two screenshots of the thread,
// otherwise what its visible lines say. A comment that the last screenshot cuts off cannot be
// known beyond that: its days that the visible lines do not speak of are "not shown" and
// counted apart, neither right nor wrong.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const WD = { 日: 0, 一: 1, 二: 2, 三: 3, 四: 4, 五: 5, 六: 6 };

export function loadShots(dir, names) {
  return Object.fromEntries(names.map((s) => [s, JSON.parse(readFileSync(join(dir, s + '.json'), 'utf8'))]));
}

// name -> {meaning, cutOff}: cutOff when the comment runs on past the thread's screenshots.
export function intended(shots, names) {
  const out = new Map();
  const ids = names.flatMap((s) => shots[s].comments.map((c) => c.id));
  for (const s of names) {
    for (const c of shots[s].comments) {
      if (c.part === 'name-only' || c.part === 'timestamp-only' || out.has(c.name)) continue;
      const split = ids.filter((id) => id === c.id).length > 1;
      if (split && c.full) {
        const last = names.flatMap((n) => shots[n].comments.filter((x) => x.id === c.id)).pop();
        out.set(c.name, { meaning: last.part === 'head' || last.part === 'middle' ? mergeVisible(shots, names, c.id) : c.full, cutOff: last.part === 'head' || last.part === 'middle' });
      } else {
        out.set(c.name, { meaning: c, cutOff: (c.part === 'head' || c.part === 'middle') && !!c.full });
      }
    }
  }
  return out;
}

// What the screenshots together show of a comment that the last one still cuts off.
function mergeVisible(shots, names, id) {
  const parts = names.flatMap((n) => shots[n].comments.filter((x) => x.id === id));
  const m = { rest: [], black: [], onlySupport: [], cutoff: null, codes: { all: {}, before: {}, after: {} } };
  for (const p of parts) {
    for (const k of ['rest', 'black', 'onlySupport']) for (const d of p[k]) if (!m[k].includes(d)) m[k].push(d);
    if (p.cutoff) m.cutoff = p.cutoff;
    for (const period of ['all', 'before', 'after']) Object.assign(m.codes[period], p.codes[period]);
  }
  return m;
}

const ref = (t) => {
  const [m, d] = t.split('/').map(Number);
  return { m, d };
};

function blockOf(meaning) {
  const period = (p) => Object.fromEntries(Object.entries(meaning.codes[p] || {}).map(([w, codes]) => [String(WD[w]), { allowed: codes, note: '' }]));
  return {
    rest: meaning.rest.map(ref),
    black: meaning.black.map(ref),
    onlySupport: meaning.onlySupport.map(ref),
    cutoff: meaning.cutoff ? ref(meaning.cutoff) : null,
    hasSections: !!meaning.cutoff,
    patterns: { all: period('all'), before: period('before'), after: period('after') },
  };
}

// `call(name, ...args)` calls the core's facade with plain values.
export function expectedCalendar(call, meaning, { month = 1, year = 2027 } = {}) {
  return call('buildPerDate', blockOf(meaning), { month, year });
}

// Day numbers (1-based) the visible meaning speaks of: a date of one of its lists, or a
// weekday row of the day's period (or of `all`).
export function shownDays(meaning, ndays, { month = 1, year = 2027 } = {}) {
  const dated = new Set([...meaning.rest, ...meaning.black, ...meaning.onlySupport]);
  const cut = meaning.cutoff ? ref(meaning.cutoff) : null;
  const shown = new Set();
  for (let d = 1; d <= ndays; d++) {
    const wd = Object.keys(WD).find((k) => WD[k] === new Date(year, month - 1, d).getDay());
    const period = cut ? (month < cut.m || (month === cut.m && d <= cut.d) ? 'before' : 'after') : 'all';
    if (dated.has(`${month}/${d}`) || (meaning.codes[period] || {})[wd] || meaning.codes.all[wd]) shown.add(d);
  }
  return shown;
}

// One person-day of an applied month record, read back as a day cell.
export function appliedCell(D, p, d) {
  if ((D.xpost[p] || []).includes(d)) return { type: 'x', shifts: [], black: false };
  if ((D.avail[p] || []).includes(d)) {
    const shifts = Object.keys(D.elig).filter((c) => (D.elig[c][p] || []).includes(d));
    return { type: 'ok', shifts, black: (D.blackRest[p] || []).includes(d) };
  }
  return { type: 'rest', shifts: [], black: false };
}

const same = (a, b) => a.type === b.type && !!a.black === !!b.black &&
  [...a.shifts].sort().join() === [...b.shifts].sort().join();

// {share, ok, all, notShown, wrong}: `all` counts the judged cells only.
export function score(call, D, shots, names) {
  let ok = 0;
  let all = 0;
  let notShown = 0;
  const wrong = [];
  for (const [name, { meaning, cutOff }] of intended(shots, names)) {
    const cal = expectedCalendar(call, meaning);
    const shown = cutOff ? shownDays(meaning, D.dates.length) : null;
    for (let d = 0; d < D.dates.length; d++) {
      if (shown && !shown.has(d + 1)) {
        notShown += 1;
        continue;
      }
      all += 1;
      if (same(appliedCell(D, name, d), cal[String(d + 1)])) ok += 1;
      else wrong.push(`${name} ${D.dates[d]}`);
    }
  }
  return { share: all ? ok / all : 1, ok, all, notShown, wrong };
}

// A month whose roster holds the given chat names, with no availability at all.
export function benchMonth(call, persons) {
  const D = call('seedMonth');
  D.persons = persons;
  for (const k of ['avail', 'xpost', 'blackRest']) D[k] = {};
  for (const c of Object.keys(D.elig)) D.elig[c] = {};
  D.staffRules = {};
  return call('normalizeMonth', D);
}
