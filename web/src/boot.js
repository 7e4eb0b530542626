// Runs as the page is read, right after the core's bytes: their compilation goes on beside
// the reading of the rest of the page. A failure is reported where the start-up awaits it.
import { startCoreCompile } from './core-module.js';

startCoreCompile().then(() => performance.mark('core-compiled'), () => {});
