// codepage.js: the input pane's edge between code page 1250 bytes and the text area's text.
// The text area's own line break ("\n") stands for the text's first line end, CR LF or LF; the
// other of the two is a mark followed by a break, and a lone CR (no line end to the reader) a
// mark alone, so every line end goes back as the bytes it came as.
"use strict";

const MARK_CRLF = "\u2424";  // a CR LF in a text whose line ends are LF
const MARK_LF = "\u240a";    // a LF in a text whose line ends are CR LF
const MARK_CR = "\u21b5";    // a lone CR
const CODE_PAGE_DECODER = new TextDecoder("windows-1250");

// Byte of every character of the code page, from the decoder run over all 256 bytes (the
// browsers encode only UTF-8).
const CODE_PAGE_BYTES = (() => {
  const table = new Map();
  const all = new Uint8Array(256).map((_, i) => i);
  Array.from(CODE_PAGE_DECODER.decode(all)).forEach((c, i) => table.set(c, i));
  return table;
})();

// The line end that the text area's break stands for in `bytes`: the first one, CR LF or LF.
function lineEndOf(bytes) {
  const lf = bytes.indexOf(10);
  return lf > 0 && bytes[lf - 1] === 13 ? "\r\n" : lf >= 0 ? "\n" : "\r\n";
}

function paneTextFromBytes(bytes, lineEnd) {
  return CODE_PAGE_DECODER.decode(bytes).replace(/\r\n|\n|\r/g, (end) =>
    end === lineEnd ? "\n" : end === "\r\n" ? MARK_CRLF + "\n" : end === "\n" ? MARK_LF + "\n" : MARK_CR);
}

// The bytes of a pane text; a character that the code page lacks becomes "?".
function bytesFromPaneText(text, lineEnd) {
  const out = [];
  const own = lineEnd === "\n" ? [10] : [13, 10];
  let afterMark = false;  // the break that follows a line-end mark belongs to it
  for (const c of text) {
    if (c === "\n") { if (!afterMark) out.push(...own); }
    else if (c === MARK_CRLF) out.push(13, 10);
    else if (c === MARK_LF) out.push(10);
    else if (c === MARK_CR) out.push(13);
    else out.push(CODE_PAGE_BYTES.has(c) ? CODE_PAGE_BYTES.get(c) : 0x3f);
    afterMark = c === MARK_CRLF || c === MARK_LF;
  }
  return Uint8Array.from(out);
}

// Pane position of byte `offset` of `bytes` shown with `lineEnd` as the break: one character a
// byte, one for the text's own line end, two (mark and break) for the other.
function panePositionOfByte(bytes, offset, lineEnd) {
  offset = Math.max(0, Math.min(offset, bytes.length));
  let position = 0;
  for (let i = 0; i < offset; ++i) {
    const pair = bytes[i] === 13 && bytes[i + 1] === 10;
    if (pair && i + 1 === offset) break;  // inside the pair: before its characters
    if (pair || bytes[i] === 10)
      position += (pair ? "\r\n" : "\n") === lineEnd ? 1 : 2;
    else
      position += 1;
    if (pair) ++i;
  }
  return position;
}

// Byte offset of a line and column (both from 1, the column in bytes, lines ended by LF).
function byteOffsetOfLineColumn(bytes, line, column) {
  let start = 0;
  for (let l = 1; l < line; ++l) {
    const end = bytes.indexOf(10, start);
    if (end < 0) return bytes.length;
    start = end + 1;
  }
  return Math.min(bytes.length, start + Math.max(column, 1) - 1);
}

function bytesFromHex(hex) {
  const bytes = new Uint8Array(hex.length / 2);
  for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
  return bytes;
}

// The fragment form of bytes (base64url, no padding) and back; null for a damaged fragment.
function fragmentFromBytes(bytes) {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function bytesFromFragment(text) {
  try {
    const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  } catch (e) {
    return null;
  }
}
