// The service worker that keeps the offline copy. Only pages served over http(s) can have one;
// a page opened from a file (or the desktop window's own scheme) works without it.
export function registerServiceWorker() {
  if (!('serviceWorker' in navigator)) return;
  if (location.protocol !== 'http:' && location.protocol !== 'https:') return;
  navigator.serviceWorker.register('./sw').catch(() => {});
}
