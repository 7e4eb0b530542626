// The rota as a working document: the month's hand edits laid over the latest generation, the
// change of one cell, and the undo and redo of those changes and of generations. What an edit
// means (which cells it touches, what it breaks, what a generation keeps) is the core's; this
// module keeps the page's records and the history.
import { engine } from './engine.js';
import { state } from './state.js';
import { saveDataLocal } from './storage.js';

// Undo keeps at least the last 50 changes; a few more cost nothing.
export const MAX_STEPS = 100;
const undoSteps = [];
const redoSteps = [];

function snapshot() {
  return { edits: state.DATA.edits ?? null, generated: state.generated, warnDates: state.DATA.warnDates };
}

// A month without edits carries no `edits` at all, as months did before edits existed.
function setEdits(record) {
  if (record) state.DATA.edits = record;
  else delete state.DATA.edits;
}

// The rota as the manager sees it, into state.last: the generation with the edits laid over
// it. Every view of the rota (tables, checks, CSV, print, publishing) reads state.last.
export function showRota() {
  if (!state.generated) {
    state.last = null;
    return;
  }
  state.last = engine.editedResult(state.DATA, state.rules, state.generated);
  // Entries that could not be used are dropped from the month (the result's message says so).
  const record = state.last.edits ? state.last.edits.record : undefined;
  if (record !== undefined && JSON.stringify(record) !== JSON.stringify(state.DATA.edits ?? null)) setEdits(record);
}

function remember() {
  undoSteps.push(snapshot());
  if (undoSteps.length > MAX_STEPS) undoSteps.shift();
  redoSteps.length = 0;
}

// One change of a cell: choice is {shift: code or null}, {pin: bool} or {clear: true}.
export function changeCell(person, d, choice) {
  const r = engine.editCell(state.DATA, state.rules, state.generated, person, d, choice);
  remember();
  setEdits(r.edits);
  saveDataLocal();
  state.last = r.shown;
}

// What the cell editor offers for a person and day.
export function cellChoices(person, d) {
  return engine.cellEditor(state.DATA, state.rules, state.generated, person, d);
}

function step(from, to) {
  const s = from.pop();
  if (!s) return false;
  to.push(snapshot());
  setEdits(s.edits);
  state.generated = s.generated;
  state.DATA.warnDates = s.warnDates;
  saveDataLocal();
  showRota();
  return true;
}

export const undo = () => step(undoSteps, redoSteps);
export const redo = () => step(redoSteps, undoSteps);
export const canUndo = () => undoSteps.length > 0;
export const canRedo = () => redoSteps.length > 0;

// The page as it stands, taken before a generation replaces the rota.
export const beforeGeneration = snapshot;

// After a generation. A new rota keeps the pins and replaces the other edits; it clears the
// history except for one step back to the rota before it. A rota rebuilt at start-up or for a
// loaded data file (`keepEdits`) keeps every edit and starts a fresh history.
export function afterGeneration(before, { keepEdits = false } = {}) {
  undoSteps.length = 0;
  redoSteps.length = 0;
  if (!keepEdits) {
    if (state.DATA.edits !== undefined) {
      setEdits(engine.editsAfterGeneration(state.DATA, state.rules, state.generated));
      saveDataLocal();
    }
    if (before.generated) undoSteps.push(before);
  }
  showRota();
}
