// A gzip reader in plain JavaScript, for browsers without DecompressionStream (the page then
// unpacks the core's WebAssembly with it). It reads one gzip member (RFC 1952) holding a
// deflate stream (RFC 1951): stored, fixed and dynamic Huffman blocks, codes read bit by bit
// from canonical code counts. Damaged input throws.

const LEN_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258];
const LEN_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
const DIST_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073,
  4097, 6145, 8193, 12289, 16385, 24577];
const DIST_EXTRA = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13];
const CODE_LENGTH_ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];
const MAX_BITS = 15;

const damaged = () => new Error('壓縮資料損壞');

// A canonical Huffman code from its code lengths: how many codes of each length, and the
// symbols in code order.
function huffman(lengths) {
  const count = new Uint16Array(MAX_BITS + 1);
  for (const l of lengths) count[l]++;
  count[0] = 0;
  const offs = new Uint16Array(MAX_BITS + 2);
  for (let l = 1; l <= MAX_BITS; l++) offs[l + 1] = offs[l] + count[l];
  const symbol = new Uint16Array(lengths.length);
  lengths.forEach((l, s) => {
    if (l) symbol[offs[l]++] = s;
  });
  return { count, symbol };
}

let fixed = null;
function fixedCodes() {
  if (!fixed) {
    const lit = new Array(288).fill(8, 0, 144).fill(9, 144, 256).fill(7, 256, 280).fill(8, 280, 288);
    fixed = { lit: huffman(lit), dist: huffman(new Array(30).fill(5)) };
  }
  return fixed;
}

function inflateRaw(data, out) {
  let at = 0, buf = 0, held = 0, op = 0;
  const bits = (n) => {
    while (held < n) {
      if (at >= data.length) throw damaged();
      buf |= data[at++] << held;
      held += 8;
    }
    const v = buf & ((1 << n) - 1);
    buf >>>= n;
    held -= n;
    return v;
  };
  const decode = (h) => {
    let code = 0, first = 0, index = 0;
    for (let len = 1; len <= MAX_BITS; len++) {
      code |= bits(1);
      const count = h.count[len];
      if (code - first < count) return h.symbol[index + code - first];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    throw damaged();
  };
  const codes = (lit, dist) => {
    for (;;) {
      const sym = decode(lit);
      if (sym < 256) {
        if (op >= out.length) throw damaged();
        out[op++] = sym;
      } else if (sym === 256) {
        return;
      } else {
        const s = sym - 257;
        if (s >= LEN_BASE.length) throw damaged();
        const len = LEN_BASE[s] + bits(LEN_EXTRA[s]);
        const d = decode(dist);
        if (d >= DIST_BASE.length) throw damaged();
        const back = DIST_BASE[d] + bits(DIST_EXTRA[d]);
        if (back > op || op + len > out.length) throw damaged();
        for (let i = 0; i < len; i++, op++) out[op] = out[op - back];
      }
    }
  };
  const dynamic = () => {
    const nlen = bits(5) + 257, ndist = bits(5) + 1, ncode = bits(4) + 4;
    const lengthCode = new Array(19).fill(0);
    for (let i = 0; i < ncode; i++) lengthCode[CODE_LENGTH_ORDER[i]] = bits(3);
    const lc = huffman(lengthCode);
    const lengths = [];
    while (lengths.length < nlen + ndist) {
      const sym = decode(lc);
      if (sym < 16) {
        lengths.push(sym);
        continue;
      }
      let value = 0, times;
      if (sym === 16) {
        if (!lengths.length) throw damaged();
        value = lengths[lengths.length - 1];
        times = 3 + bits(2);
      } else {
        times = sym === 17 ? 3 + bits(3) : 11 + bits(7);
      }
      if (lengths.length + times > nlen + ndist) throw damaged();
      for (let i = 0; i < times; i++) lengths.push(value);
    }
    codes(huffman(lengths.slice(0, nlen)), huffman(lengths.slice(nlen)));
  };
  let last;
  do {
    last = bits(1);
    const type = bits(2);
    if (type === 0) {
      buf = held = 0;  // a stored block starts at the next byte
      if (at + 4 > data.length) throw damaged();
      const len = data[at] | (data[at + 1] << 8), nlen = data[at + 2] | (data[at + 3] << 8);
      at += 4;
      if ((len ^ 0xffff) !== nlen || at + len > data.length || op + len > out.length) throw damaged();
      out.set(data.subarray(at, at + len), op);
      at += len;
      op += len;
    } else if (type === 1) {
      codes(fixedCodes().lit, fixedCodes().dist);
    } else if (type === 2) {
      dynamic();
    } else {
      throw damaged();
    }
  } while (!last);
  if (op !== out.length) throw damaged();
  return out;
}

// The bytes held in a gzip member.
export function gunzipBytes(src) {
  if (src.length < 18 || src[0] !== 0x1f || src[1] !== 0x8b || src[2] !== 8) throw damaged();
  const flags = src[3];
  let at = 10;
  if (flags & 4) at += 2 + (src[at] | (src[at + 1] << 8));  // extra field
  if (flags & 8) while (src[at++]);  // file name
  if (flags & 16) while (src[at++]);  // comment
  if (flags & 2) at += 2;  // header check
  const n = src.length;
  const size = (src[n - 4] | (src[n - 3] << 8) | (src[n - 2] << 16) | (src[n - 1] << 24)) >>> 0;
  // No deflate stream grows its bytes more than 1032 times: a larger size is a damaged one.
  if (at > n - 8 || size > (n - at) * 1032) throw damaged();
  return inflateRaw(src.subarray(at, n - 8), new Uint8Array(size));
}
