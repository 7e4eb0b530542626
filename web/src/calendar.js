// The year/month bar and the header drawn from the current month.
import { state } from './state.js';
import { $ } from './util.js';

export function initYearMonthBar() {}

export function updateHeaderFromData() {
  const D = state.DATA;
  $('hdrShop').textContent = D.shop ? '· ' + D.shop : '';
  document.title = 'Tolvenry · ' + D.shop + ' ' + D.month;
}
