// Runs inside the OCR worker before the engine's own code. The engine fetches its language
// data; this answers those requests from the file table embedded next to it, so recognition
// never needs a network. OCR_FILES (file name -> Base64 of the file's bytes) is put in front
// of this script by the build, which bundles it with what it imports.
import { base64Bytes } from '../src/base64.js';

(function (scope) {
  var files = OCR_FILES;
  var previous = typeof scope.fetch === 'function' ? scope.fetch.bind(scope) : null;

  scope.fetch = function (request, options) {
    var url = typeof request === 'string' ? request : String(request && request.url);
    var m = /(?:^|\/)([A-Za-z0-9_]+\.traineddata\.gz)$/.exec(url);
    if (m && Object.prototype.hasOwnProperty.call(files, m[1])) {
      return Promise.resolve(new Response(base64Bytes(files[m[1]]), { status: 200 }));
    }
    if (previous) return previous(request, options);
    return Promise.reject(new Error('fetch unavailable: ' + url));
  };
})(self);
