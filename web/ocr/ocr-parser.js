// OcrParser: the page's chat text parser. Every rule lives in the C++ core; each export
// here hands its arguments to the core through the engine bridge, which the app publishes
// as globalThis.TolvenryEngine once the core has loaded. Loaded as a classic script before
// the app, so nothing here touches the core until it is called.

function core() {
  const e = globalThis.TolvenryEngine;
  if (!e) throw new Error('排班核心尚未載入');
  return e;
}

// Recognised text may arrive as anything; the parser reads absent text as empty.
const text = (s) => (typeof s === 'string' ? s : s == null ? '' : String(s));

export const OcrParser = Object.freeze({
  // A fresh copy on every read, so that an edited map never changes the default.
  get DEFAULT_SHIFT_MAP() {
    return core().chatConstants().DEFAULT_SHIFT_MAP;
  },
  cleanLine: (s) => core().cleanLine(text(s)),
  extractDates: (str, month) => core().extractDates(text(str), month ?? null),
  parseRowBody: (body) => core().parseRowBody(text(body)),
  computeAllowed: (p, shiftMap) => core().computeAllowed(p ?? null, shiftMap ?? null),
  parseText: (t, opts) => core().parseText(text(t), opts ?? {}),
  buildPerDate: (b, opts) => core().buildPerDate(b ?? {}, opts ?? {}),
  suggestPerson: (name, persons) => core().suggestPerson(text(name), Array.isArray(persons) ? persons : []),
  summarize: (b) => core().summarize(b ?? {}),
  lcsLen: (a, b) => core().lcsLen(text(a), text(b)),
});

globalThis.OcrParser = OcrParser;
