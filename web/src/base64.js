// Bytes from Base64 text: the engine's own decoder where it has one, atob and a copy loop
// where it has not (browsers before 2025, older WebKitGTK).
export function base64Bytes(text) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
  const bin = atob(text);
  const bytes = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
  return bytes;
}
