// The rota as a working document: the month's hand edits laid over the latest generation, the
// change of one cell, and the undo and redo of those changes and of generations. What an edit
// means (which cells it touches, what it breaks, what a generation keeps) is the core's; this
// module keeps the page's records and the history.
import { engine, recordVersion } from './engine.js';
import { state } from './state.js';
import { saveDataLocal } from './storage.js';
import { EDIT, RESULT } from './controller.js';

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

// The core keeps the rota being edited compiled (month, rules, generation and their model)
// between calls, under a key that names the records it was built from: by their identity, and
// the month also by its version, since the page sets the month's fields anew rather than
// replacing the whole month (state.js); the other records are replaced, never changed in place.
// A new key means new records, which the call then gives. A core that holds other records says
// so (`stale`), and the call is made again with the records.
const ids = new WeakMap();
let lastId = 0;
let givenKey = null;

function idOf(o) {
  if (o === null || typeof o !== 'object') return String(o);
  if (!ids.has(o)) ids.set(o, ++lastId);
  return ids.get(o);
}

function editCall(op, ...args) {
  const key = [state.DATA, state.DATA.warnDates, state.rules, state.generated].map(idOf).join('.') +
    ':' + recordVersion(state.DATA);
  const call = (records) => engine[op](key, ...records, state.DATA.edits ?? null, ...args);
  let r = key === givenKey ? call([null, null, null]) : null;
  if (!r || r.stale) {
    givenKey = null;
    r = call([state.DATA, state.rules, state.generated]);
    givenKey = key;
  }
  return r;
}

// The rota as the manager sees it, into state.last: the generation with the edits laid over
// it. Every view of the rota (tables, checks, CSV, print, publishing) reads state.last.
export function showRota() {
  state.editView = null;
  if (!state.generated) {
    state.last = null;
    return;
  }
  keepShown(engine.editedResult(state.DATA, state.rules, state.generated));
}

function keepShown(shown) {
  state.last = shown;
  // Entries that could not be used are dropped from the month (the result's message says so).
  const record = shown.edits ? shown.edits.record : undefined;
  if (record !== undefined && JSON.stringify(record) !== JSON.stringify(state.DATA.edits ?? null)) setEdits(record);
}

// The edited rota with its drawing, over the same generation (`change` as rotaEdit takes it,
// or null): the edits after the change.
function showEdited(change) {
  const r = editCall('rotaEdit', change, state.selDaySched ?? null);
  keepShown(r.shown);
  state.editView = r.view;
  return r.edits;
}

function remember(s) {
  undoSteps.push(s);
  if (undoSteps.length > MAX_STEPS) undoSteps.shift();
  redoSteps.length = 0;
}

// One change of a cell: choice is {shift: code or null}, {pin: bool} or {clear: true}. The
// change is announced as EDIT.
export function changeCell(person, d, choice) {
  const before = snapshot();
  const edits = showEdited({ person, d, choice });
  remember(before);
  setEdits(edits);
  saveDataLocal();
}

// What the cell editor offers for a person and day.
export function cellChoices(person, d) {
  return editCall('rotaEditChoices', person, d);
}

// Returns the kind of change to announce: EDIT when only the edits changed, RESULT when the
// step brings back another generation, false when there was no step to take.
function step(from, to) {
  const s = from.pop();
  if (!s) return false;
  to.push(snapshot());
  const sameRota = s.generated === state.generated && s.warnDates === state.DATA.warnDates;
  setEdits(s.edits);
  state.generated = s.generated;
  state.DATA.warnDates = s.warnDates;
  saveDataLocal();
  if (!sameRota) {
    showRota();
    return RESULT;
  }
  showEdited(null);
  return EDIT;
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
