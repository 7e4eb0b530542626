// The service worker, registered only where the page is served over http(s).
export function registerServiceWorker() {}
