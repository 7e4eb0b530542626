// The CSV export: the core writes the text and the file name; the page adds the byte-order
// mark (so spreadsheet programs read UTF-8) and offers the download.
import { engine } from './engine.js';
import { state } from './state.js';
import { download } from './util.js';

export function exportCsv() {
  if (!state.last) return;
  const file = engine.csvExport(state.DATA, state.last);
  if (!file) return;
  download('\uFEFF' + file.text, file.name, 'text/csv;charset=utf-8');
}
