// codepage.js: the input pane's edge between code page 1250 bytes and the text area's text.
// A CR LF pair is the text area's own line break ("\n"), a lone LF a line separator (U+2028)
// and a lone CR a visible mark (U+21B5), so every line end goes back as the bytes it came as.
"use strict";

const PANE_BREAK_LF = "\u2028";
const PANE_BREAK_CR = "\u21b5";
const CODE_PAGE_DECODER = new TextDecoder("windows-1250");

// Byte of every character of the code page, from the decoder run over all 256 bytes (the
// browsers encode only UTF-8).
const CODE_PAGE_BYTES = (() => {
  const table = new Map();
  const all = new Uint8Array(256).map((_, i) => i);
  Array.from(CODE_PAGE_DECODER.decode(all)).forEach((c, i) => table.set(c, i));
  return table;
})();

function paneTextFromBytes(bytes) {
  return CODE_PAGE_DECODER.decode(bytes).replace(/\r\n|\n|\r/g, (end) =>
    end === "\r\n" ? "\n" : end === "\n" ? PANE_BREAK_LF : PANE_BREAK_CR);
}

// The bytes of a pane text; a character that the code page lacks becomes "?".
function bytesFromPaneText(text) {
  const out = [];
  for (const c of text) {
    if (c === "\n") out.push(13, 10);
    else if (c === PANE_BREAK_LF) out.push(10);
    else if (c === PANE_BREAK_CR) out.push(13);
    else out.push(CODE_PAGE_BYTES.has(c) ? CODE_PAGE_BYTES.get(c) : 0x3f);
  }
  return Uint8Array.from(out);
}

// Pane position of byte `offset` of `bytes`: one character a byte, one for a CR LF pair.
function panePositionOfByte(bytes, offset) {
  offset = Math.max(0, Math.min(offset, bytes.length));
  let position = 0;
  for (let i = 0; i < offset; ++i) {
    if (bytes[i] === 13 && bytes[i + 1] === 10) {
      if (i + 1 === offset) break;  // inside the pair: the pair's one character
      ++i;
    }
    ++position;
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
