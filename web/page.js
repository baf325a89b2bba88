// page.js: the page's commands (Open, Save results, Check, Show corrected, About), the bundled
// examples, the link that carries a grammar, the textbook analysis' area, and the talk with the
// worker that runs the module.
"use strict";

const READY = "Ready";
const $ = (id) => document.getElementById(id);

const view = {
  sourceName: "",           // name of the grammar file opened last; never cleared
  lineEnd: "\r\n",          // the line end that the input pane's breaks stand for
  showCorrected: false,     // the corrected-grammar pane switched on
  correctedBytes: new Uint8Array(0),  // what the corrected-grammar pane shows, as bytes
  setsBytes: new Uint8Array(0),       // what the FIRST and FOLLOW pane shows, as bytes
  isCorrected: 0,           // the Analyzer's corrected flag after the last check
  analyzerCorrected: new Uint8Array(0),  // and its corrected-grammar text
  texts: null,              // the check's captions and messages, and the result codes
  checkMilliseconds: 0,     // the last check, from the command to the panes filled
  textbookDue: false,       // an accepted check whose textbook analysis is not drawn yet
};

// ==== the worker ====

const worker = new Worker(URL.createObjectURL(
  new Blob([$("worker-source").textContent], { type: "text/javascript" })));
const pending = new Map();
let nextRequest = 0;

worker.onmessage = (event) => {
  const { id, answer, failed } = event.data;
  const { resolve, reject } = pending.get(id);
  pending.delete(id);
  failed === undefined ? resolve(answer) : reject(new Error(failed));
};

function ask(request, ...args) {
  const id = nextRequest++;
  return new Promise((resolve, reject) => {
    pending.set(id, { resolve, reject });
    worker.postMessage({ id, request, args });
  });
}

const textsReady = ask("texts").then((texts) => (view.texts = texts));

// ==== panes, dialogs, status line ====

// The result panes' texts come from the engine, whose line ends are CR LF.
function setPane(id, bytes) {
  $(id).textContent = paneTextFromBytes(bytes, "\r\n");
}

function setInput(bytes) {
  view.lineEnd = lineEndOf(bytes);
  $("pane-input").value = paneTextFromBytes(bytes, view.lineEnd);
}

function inputBytes() {
  return bytesFromPaneText($("pane-input").value, view.lineEnd);
}

// A modal box with one OK button; resolves when it is closed.
function showMessage(caption, text) {
  const dialog = $("message");
  $("message-caption").textContent = caption;
  $("message-text").textContent = text;
  return new Promise((resolve) => {
    dialog.addEventListener("close", resolve, { once: true });
    dialog.showModal();
  });
}

function setStatus(text) {
  $("status").textContent = text;
}

// ==== Open ====

function openCommand() {
  $("file-chooser").value = "";
  $("file-chooser").click();
}

// Records the name, then puts the bytes up to the first zero byte into the input pane.
function openGrammar(name, bytes) {
  view.sourceName = name;
  ask("setSourcePath", name);
  const zero = bytes.indexOf(0);
  setInput(zero < 0 ? bytes : bytes.subarray(0, zero));
}

async function fileChosen() {
  const file = $("file-chooser").files[0];
  if (file) openGrammar(file.name, new Uint8Array(await file.arrayBuffer()));
}

// ==== Check ====

let checking = false;

async function checkCommand() {
  if (checking) return;
  checking = true;
  $("cmd-check").setAttribute("aria-busy", "true");
  try {
    await textsReady;
    const started = performance.now();
    const text = inputBytes();
    let answer;
    try {
      answer = await ask("check", text);
    } catch (error) {
      answer = { result: view.texts.codes.noMemory };
    }
    await answerCheck(text, answer, started);
  } finally {
    checking = false;
    $("cmd-check").removeAttribute("aria-busy");
  }
}

async function answerCheck(text, answer, started) {
  const { messages, codes } = view.texts;
  if (answer.sets) {
    view.isCorrected = answer.isCorrected;
    view.analyzerCorrected = answer.corrected;
  }
  if (answer.result === codes.ok) {
    view.setsBytes = answer.sets;
    setPane("pane-sets", answer.sets);
  }
  view.checkMilliseconds = performance.now() - started;
  textbookChecked(answer.result === codes.ok);
  switch (answer.result) {
    case codes.ok:
      return showMessage(messages.information, messages.checkOk);
    case codes.noInput:
      return showMessage(messages.warning, messages.noInput);
    case codes.syntaxError:
    case codes.duplicateRule:
      await showMessage(messages.error, answer.result === codes.syntaxError
        ? messages.syntaxError : messages.duplicateRule);
      return selectStopToken(text, answer);
    case codes.noMemory:
      return showMessage(messages.error, messages.noMemory);
    default:  // the temporary file failed: no message
      return undefined;
  }
}

// Gives the input pane the focus with the token at which the check stopped selected. A line end
// is not selected: the caret goes before it, so that the next key typed cannot join two lines.
function selectStopToken(text, answer) {
  const start = byteOffsetOfLineColumn(text, answer.stopLine, answer.stopColumn);
  const end = text[start] === 10 ? start
    : Math.min(text.length, start + Math.max(0, answer.stopLength));
  const pane = $("pane-input");
  pane.focus();
  pane.setSelectionRange(panePositionOfByte(text, start, view.lineEnd),
                         panePositionOfByte(text, end, view.lineEnd));
}

// ==== the textbook analysis ====

// The area is drawn only while it is open: an accepted check fills it at once then, or when it
// is opened later. A later rejected check keeps what it shows, like the sets' pane.
const TEXTBOOK_AFTER_CHECK = "Analiza podręcznikowa pojawi się po kolejnym udanym sprawdzeniu gramatyki.";

function textbookChecked(accepted) {
  if (accepted) {
    view.textbookDue = true;
    drawTextbookIfOpen();
  } else if (view.textbookDue) {
    view.textbookDue = false;
    setTextbookNote(TEXTBOOK_AFTER_CHECK);
  }
}

function setTextbookNote(text) {
  $("textbook-report").replaceChildren(Object.assign(document.createElement("p"),
    { className: "note", textContent: text }));
}

async function drawTextbookIfOpen() {
  if (!view.textbookDue || !$("textbook").open) return;
  view.textbookDue = false;
  setTextbookNote("Trwa analiza podręcznikowa…");
  let json = null;
  try {
    json = await ask("textbook");
  } catch (error) {
    json = "";
  }
  if (view.textbookDue) return;  // another accepted check came first and draws its own
  if (json === null) setTextbookNote(TEXTBOOK_AFTER_CHECK);
  else if (json === "") setTextbookNote(view.texts.messages.noMemory);
  else {
    const doc = JSON.parse(json);
    await new Promise((resolve) => setTimeout(resolve));  // the page's thread free in between
    if (!view.textbookDue) drawTextbook($("textbook-report"), doc, view.texts.reasons);
  }
}

// ==== Show corrected grammar ====

function showCorrectedCommand() {
  view.showCorrected = !view.showCorrected;
  if (!view.showCorrected) view.correctedBytes = new Uint8Array(0);
  else if (view.isCorrected) view.correctedBytes = view.analyzerCorrected;
  else view.correctedBytes = new TextEncoder().encode("brak");
  setPane("pane-corrected", view.correctedBytes);
  $("cmd-corrected").setAttribute("aria-pressed", String(view.showCorrected));
}

// ==== Save results ====

// The grammar's name with ".txt", as the window's Save offers it; a grammar without a name (typed,
// or carried by a link that names none) is the window's untitled document.
function resultsName() {
  const base = view.sourceName.replace(/\.[^.]*$/, "");
  return (base || "Untitled") + ".txt";
}

// A results file that the worker could not make is reported as the window reports a failed save.
async function saveCommand() {
  let bytes;
  try {
    bytes = await ask("resultsFile", inputBytes(), view.correctedBytes, view.setsBytes);
  } catch (error) {
    const { messages } = await textsReady;
    return showMessage(messages.error, messages.saveFailed);
  }
  download(resultsName(), bytes);
}

function download(name, bytes) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// ==== About ====

function aboutCommand() {
  $("about").showModal();
}

// ==== examples and the link that carries a grammar ====

function fillExamples() {
  const list = $("examples");
  for (const example of JSON.parse($("examples-data").textContent)) {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = example.name;
    button.addEventListener("click", () => openGrammar(example.name, bytesFromHex(example.hex)));
    list.appendChild(button);
  }
}

// The page's address with the input pane's bytes (and the grammar's name) in the fragment.
function grammarLink() {
  const params = new URLSearchParams();
  if (view.sourceName) params.set("n", view.sourceName);
  params.set("g", fragmentFromBytes(inputBytes()));
  return location.href.replace(/#.*$/, "") + "#" + params.toString();
}

function linkCommand() {
  const link = grammarLink();
  $("link-text").value = link;
  $("link").showModal();
  $("link-text").select();
  if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
}

// A grammar carried by the address goes into the input pane as if it had been opened.
function restoreFromLink() {
  const params = new URLSearchParams(location.hash.slice(1));
  const bytes = params.has("g") ? bytesFromFragment(params.get("g")) : null;
  if (bytes) openGrammar(params.get("n") || "", bytes);
}

// ==== wiring ====

const COMMANDS = [
  ["cmd-open", openCommand],
  ["cmd-save", saveCommand],
  ["cmd-check", checkCommand],
  ["cmd-corrected", showCorrectedCommand],
  ["cmd-about", aboutCommand],
  ["cmd-link", linkCommand],
];

function wireCommands() {
  for (const [id, command] of COMMANDS) {
    const button = $(id);
    const prompt = () => setStatus(button.getAttribute("aria-label"));
    button.addEventListener("click", command);
    button.addEventListener("pointerenter", prompt);
    button.addEventListener("focus", prompt);
    button.addEventListener("pointerleave", () => setStatus(READY));
    button.addEventListener("blur", () => setStatus(READY));
  }
  $("file-chooser").addEventListener("change", fileChosen);
  $("textbook").addEventListener("toggle", drawTextbookIfOpen);
  document.addEventListener("keydown", (event) => {
    const keys = { Enter: checkCommand, o: openCommand, O: openCommand, s: saveCommand, S: saveCommand };
    if (event.ctrlKey && !event.altKey && keys[event.key] && !document.querySelector("dialog[open]")) {
      event.preventDefault();
      keys[event.key]();
    }
  });
}

function showImages() {
  const url = (id) => URL.createObjectURL(new Blob([bytesFromHex($(id).textContent.trim())],
    { type: "image/png" }));
  document.documentElement.style.setProperty("--toolbar-images", `url(${url("toolbar-png")})`);
  $("about-picture").src = url("about-png");
}

// For the tests and for scripts: one whole check of `bytes` as a file named `name`, with the
// results file that Open, Check, Show corrected and Save would give. The Analyzer keeps the
// corrected flag that this check may have set, as after any check; a textbook analysis not
// drawn yet is given up.
window.qelPage = {
  async analyse(name, bytes) {
    const { codes } = await textsReady;
    await ask("setSourcePath", name);
    const answer = await ask("check", bytes);
    const corrected = answer.isCorrected ? answer.corrected : new TextEncoder().encode("brak");
    answer.results = answer.result === codes.ok
      ? await ask("resultsFile", bytes, corrected, answer.sets) : null;
    await ask("setSourcePath", view.sourceName);
    textbookChecked(false);  // the Analyzer no longer holds the page's own grammar
    return answer;
  },
};

showImages();
fillExamples();
wireCommands();
restoreFromLink();
setStatus(READY);
