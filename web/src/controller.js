// What the page draws again after a change. A module that changes the current records says
// what changed; each panel registered for that kind draws itself again. No tab draws another
// tab, and no tab needs to know which others show the same record.
//
// The kinds:
//   MONTH    the month record (`state.DATA`) was replaced or changed: header, availability,
//            staff settings, rules form (its choices come from the month), import's month
//   RULES    the rules record (`state.rules`) was replaced
//   RESULT   the shown rota (`state.last`) changed: a generation, or an undo that brings back
//            another generation
//   EDIT     a hand edit, or the undo or redo of one: the shown rota changed over the same
//            generation, month and rules; the edit's drawing of the schedule tab comes with it
//            (`state.editView`), so that only what the edit changed is drawn again
//   WARNINGS the month's date warnings changed without a new rota
export const MONTH = 'month';
export const RULES = 'rules';
export const RESULT = 'result';
export const EDIT = 'edit';
export const WARNINGS = 'warnings';

const panels = [];

// Registers `draw` for the given kinds; panels draw in the order they registered.
export function onChange(kinds, draw) {
  panels.push({ kinds: new Set(kinds), draw });
}

// Announces a change: every panel registered for one of the kinds draws once.
export function changed(...kinds) {
  for (const p of panels) {
    if (kinds.some((k) => p.kinds.has(k))) p.draw();
  }
}
