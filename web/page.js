// page.js: the page's commands (Open, Save results, Check, Show corrected, About), the bundled
// examples, the link that carries a grammar, the input pane kept in the browser, the empty
// word's name, the areas under the panes (readable grammar, textbook analysis, sentences), the
// notation's help, and the talk with the worker that runs the module.
"use strict";

const READY = "Ready";
const $ = (id) => document.getElementById(id);

const view = {
  sourceName: "",           // name of the grammar file opened last; never cleared
  lineEnd: "\r\n",          // the line end that the input pane's breaks stand for
  showCorrected: false,     // the corrected-grammar pane switched on
  correctedBytes: new Uint8Array(0),  // what the corrected-grammar pane shows, as bytes
  setsBytes: new Uint8Array(0),       // what the FIRST and FOLLOW pane shows, as bytes
  analyzerCorrected: new Uint8Array(0),  // the corrected-grammar pane's text as the Analyzer
                                         // gives it (the corrected grammar, or "brak")
  texts: null,              // the check's captions and messages, and the result codes
  checkMilliseconds: 0,     // the last check, from the command to the panes filled
  textbookDue: false,       // an accepted check whose textbook analysis is not drawn yet
  readableDue: false,       // and whose readable grammar is not drawn yet
  accepted: false,          // the worker holds the grammars of the page's last check, accepted
  epsilon: "",              // the empty word's name for the areas; "" for none
  epsilonValid: true,       // the field holds a letters-only name or nothing
  typed: false,             // the input pane holds typing that no file or results file holds
  lrDue: false,             // an accepted check whose LR analysis is not drawn yet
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

const textsReady = ask("texts").then((texts) => {
  view.analyzerCorrected = texts.correctedPane;
  return (view.texts = texts);
});

// Graphviz runs in a worker of its own, made when the first drawing is asked for: its module is
// large, and the page needs it only for the LR automaton.
let graphvizWorker = null;
const drawings = new Map();
let nextDrawing = 0;

// The SVG text of `dot`.
function drawDot(dot) {
  if (!graphvizWorker) {
    graphvizWorker = new Worker(URL.createObjectURL(
      new Blob([$("graphviz-source").textContent], { type: "text/javascript" })));
    graphvizWorker.onmessage = (event) => {
      const { id, svg, failed } = event.data;
      const { resolve, reject } = drawings.get(id);
      drawings.delete(id);
      failed === undefined ? resolve(svg) : reject(new Error(failed));
    };
  }
  const id = nextDrawing++;
  return new Promise((resolve, reject) => {
    drawings.set(id, { resolve, reject });
    graphvizWorker.postMessage({ id, dot });
  });
}

// ==== panes, dialogs, status line ====

// The result panes' texts come from the engine, whose line ends are CR LF.
function setPane(id, bytes) {
  $(id).textContent = paneTextFromBytes(bytes, "\r\n");
}

// The input pane replaced by `bytes`; `typed` when no file holds them.
function setInput(bytes, typed = false) {
  view.lineEnd = lineEndOf(bytes);
  $("pane-input").value = paneTextFromBytes(bytes, view.lineEnd);
  view.typed = typed;
  keepInput();
}

function inputBytes() {
  return bytesFromPaneText($("pane-input").value, view.lineEnd);
}

// A modal box with one OK button (and, with `help`, a button that opens the notation's help);
// resolves when it is closed.
function showMessage(caption, text, help = false) {
  const dialog = $("message");
  $("message-caption").textContent = caption;
  $("message-text").textContent = text;
  $("message-help").hidden = !help;
  return new Promise((resolve) => {
    dialog.addEventListener("close", resolve, { once: true });
    dialog.showModal();
  });
}

// A question with "Zastąp" and "Anuluj"; resolves true for "Zastąp".
function confirmReplace(text) {
  const dialog = $("confirm");
  $("confirm-text").textContent = text;
  dialog.returnValue = "";
  return new Promise((resolve) => {
    dialog.addEventListener("close", () => resolve(dialog.returnValue === "yes"), { once: true });
    dialog.showModal();
  });
}

function setStatus(text) {
  $("status").textContent = text;
}

// ==== the input pane kept in the browser ====

// The pane's text, line end, grammar name and whether it was typed, saved at every change, so
// that a reload (or a closed tab) loses nothing; storage that is full or switched off is done
// without.
const STORAGE_KEY = "qel.input";

function keepInput() {
  try {
    localStorage.setItem(STORAGE_KEY, JSON.stringify({ text: $("pane-input").value,
      lineEnd: view.lineEnd, name: view.sourceName, typed: view.typed }));
  } catch (error) { /* not kept */ }
}

function restoreInput() {
  let kept = null;
  try {
    kept = JSON.parse(localStorage.getItem(STORAGE_KEY));
  } catch (error) { /* nothing kept */ }
  if (!kept || typeof kept.text !== "string" || kept.text === "") return;
  view.lineEnd = kept.lineEnd === "\n" ? "\n" : "\r\n";
  view.typed = kept.typed === true;
  if (typeof kept.name === "string" && kept.name) {
    view.sourceName = kept.name;
    ask("setSourcePath", kept.name);
  }
  $("pane-input").value = kept.text;
  $("storage-note").textContent = "Przywrócono gramatykę wejściową zapamiętaną w tej przeglądarce; " +
    "jest ona zapamiętywana przy każdej zmianie.";
}

// Whether the input pane may be replaced by `what`: at once, unless it holds typing.
function mayReplaceInput(what) {
  return view.typed
    ? confirmReplace(`Gramatyka wejściowa zawiera wpisany tekst, który nie został zapisany. Zastąpić go ${what}?`)
    : Promise.resolve(true);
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
  if (answer.sets) view.analyzerCorrected = answer.corrected;
  if (answer.result === codes.ok) {
    view.setsBytes = answer.sets;
    setPane("pane-sets", answer.sets);
  }
  view.checkMilliseconds = performance.now() - started;
  grammarChecked(answer.result === codes.ok);
  switch (answer.result) {
    case codes.ok:
      return showMessage(messages.information, messages.checkOk);
    case codes.noInput:
      return showMessage(messages.warning, messages.noInput, true);
    case codes.syntaxError:
    case codes.duplicateRule:
      await showMessage(messages.error, answer.result === codes.syntaxError
        ? messages.syntaxError : messages.duplicateRule);
      selectStopToken(text, answer);
      setStatus(`Sprawdzanie zatrzymało się w wierszu ${answer.stopLine}, kolumnie ${answer.stopColumn}` +
        (answer.result === codes.duplicateRule ? " (powtórzona lewa strona produkcji)." : "."));
      return undefined;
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
  const from = panePositionOfByte(text, start, view.lineEnd);
  pane.setSelectionRange(from, panePositionOfByte(text, end, view.lineEnd));
  scrollToPosition(pane, from);
}

// Scrolls a text area so that character `position` stands in the middle of its view: the
// browser only makes the caret visible when it moves by typing.
function scrollToPosition(pane, position) {
  const before = pane.value.slice(0, position);
  const line = before.split("\n").length - 1;
  const column = position - before.lastIndexOf("\n") - 1;
  const style = getComputedStyle(pane);
  const lineHeight = parseFloat(style.lineHeight) || 1.35 * parseFloat(style.fontSize);
  const measure = document.createElement("canvas").getContext("2d");
  measure.font = style.font;
  const charWidth = measure.measureText("M").width;
  pane.scrollTop = Math.max(0, line * lineHeight - pane.clientHeight / 2);
  pane.scrollLeft = Math.max(0, column * charWidth - pane.clientWidth / 2);
}

// ==== the textbook analysis ====

// The area is drawn only while it is open: an accepted check fills it at once then, or when it
// is opened later. A later rejected check keeps what it shows, like the sets' pane.
const TEXTBOOK_AFTER_CHECK = "Analiza podręcznikowa pojawi się po kolejnym udanym sprawdzeniu gramatyki.";

// After every check, and whenever the worker's grammars stop being the page's: the areas that
// show the grammars of an accepted check are due to be drawn again.
function grammarChecked(accepted) {
  view.accepted = accepted;
  textbookChecked(accepted);
  readableChecked(accepted);
  lrChecked(accepted);
  sentenceChecked();
  transformChecked();
}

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
    json = await ask("textbook", view.epsilon);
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

// ==== the readable corrected grammar ====

// Drawn, like the textbook area, only while open: the corrected grammar (or the input grammar
// when the correction changed nothing) in the notation that Qel reads back, and a button that
// puts it into the input pane.
const READABLE_AFTER_CHECK = "Zapis do ponownego wczytania pojawi się po kolejnym udanym sprawdzeniu gramatyki.";

function readableChecked(accepted) {
  if (accepted) {
    view.readableDue = true;
    drawReadableIfOpen();
  } else if (view.readableDue) {
    view.readableDue = false;
    setReadableNote(READABLE_AFTER_CHECK);
  }
}

function setReadableNote(text) {
  $("readable-body").replaceChildren(element("p", "note", text));
}

async function drawReadableIfOpen() {
  if (!view.readableDue || !$("readable").open) return;
  view.readableDue = false;
  let answer;
  try {
    answer = await ask("readable", view.epsilon);
  } catch (error) {
    answer = { noMemory: true };
  }
  if (view.readableDue) return;  // another accepted check came first and draws its own
  if (answer === null) return setReadableNote(READABLE_AFTER_CHECK);
  if (answer.noMemory) return setReadableNote(view.texts.messages.noMemory);
  const body = $("readable-body");
  const text = element("pre", "", paneTextFromBytes(answer.text, "\r\n"));
  text.id = "readable-text";
  text.tabIndex = 0;
  text.setAttribute("aria-label", "Gramatyka poprawiona do ponownego wczytania");
  const notes = answer.leftOut.map((name) => element("p", "note", `Reguła ${paneTextFromBytes(name, "\r\n")} ` +
    "nie ma alternatyw i została pominięta; jej symbol zostanie odczytany jako terminal."));
  const wanted = view.epsilon || "eps";
  if (answer.epsilon !== wanted)
    notes.push(element("p", "note", `Słowo puste zapisano jako ${answer.epsilon}, bo ${wanted} jest już symbolem gramatyki.`));
  const use = element("button", "", "Użyj jako wejścia");
  use.type = "button";
  use.id = "readable-use";
  use.addEventListener("click", async () => {
    if (await confirmReplace("Zastąpić tekst gramatyki wejściowej tym zapisem?")) {
      setInput(answer.text, true);
      $("pane-input").focus();
    }
  });
  body.replaceChildren(element("p", "note", `Słowo puste zapisano jako ${answer.epsilon}; ` +
    `wpisz ${answer.epsilon} w polu „Słowo puste (ε)”, by analizy czytały je jako ε.`), text, ...notes, use);
}

// ==== the empty word's name ====

const EPSILON_ERROR = "nazwa słowa pustego musi składać się z samych liter: ";

// A name is taken once the module judges it letters-only, as qel-cli's --epsilon does; the
// areas that read it are then drawn again.
async function epsilonChanged() {
  const field = $("epsilon");
  const name = field.value;
  const valid = name === "" || await ask("epsilonOk", name);
  if (field.value !== name) return;  // typed on meanwhile
  view.epsilonValid = valid;
  field.setAttribute("aria-invalid", String(!valid));
  $("epsilon-error").textContent = valid ? "" : EPSILON_ERROR + name;
  if (!valid || name === view.epsilon) return;
  view.epsilon = name;
  if (view.accepted) {
    textbookChecked(true);
    readableChecked(true);
    lrChecked(true);
  }
}

// ==== sentences ====

const SENTENCE_BEFORE_CHECK = "Zdanie można sprawdzić po udanym sprawdzeniu gramatyki.";

function setSentenceNote(text) {
  $("sentence-report").replaceChildren(element("p", "note", text));
}

// A report of an earlier grammar is not left standing beside a new one.
function sentenceChecked() {
  if ($("sentence-report").querySelector("table, .rejected"))
    setSentenceNote(view.accepted ? "Gramatyka została sprawdzona ponownie: sprawdź zdanie jeszcze raz."
      : SENTENCE_BEFORE_CHECK);
}

let parsing = false;

async function sentenceCommand(event) {
  event.preventDefault();
  if (parsing) return;
  if (!view.accepted) return setSentenceNote(SENTENCE_BEFORE_CHECK);
  if (!view.epsilonValid) return setSentenceNote(EPSILON_ERROR + $("epsilon").value);
  const line = $("sentence-text");
  const text = line.value;
  parsing = true;
  $("sentence-check").setAttribute("aria-busy", "true");
  setSentenceNote("Trwa analiza zdania…");
  const parser = $("sentence-parser").value;
  const sentence = new TextEncoder().encode(text);
  const input = $("sentence-grammar").value === "input";
  let answer;
  try {
    answer = parser === "ll1" ? await ask("parse", sentence, input, view.epsilon)
      : await ask("lrParse", sentence, parser, input, view.epsilon);
  } catch (error) {
    answer = { noMemory: true };
  } finally {
    parsing = false;
    $("sentence-check").removeAttribute("aria-busy");
  }
  if (answer === null) return setSentenceNote(SENTENCE_BEFORE_CHECK);
  if (answer.noMemory) return setSentenceNote(view.texts.messages.noMemory);
  if (answer.limit) return setSentenceNote("Analiza zdania przerwana: " + answer.limit + ".");
  if (parser === "ll1") drawSentence($("sentence-report"), answer);
  else drawLrSentence($("sentence-report"), answer);
  const range = failureRange(text, answer.failure);
  if (range) {
    line.focus();
    line.setSelectionRange(range[0], range[1]);
  }
}

// ==== the LR analysis ====

// Drawn only while open, again whenever the kind or the grammar is chosen anew; the automaton is
// drawn by Graphviz from the same DOT as qel-cli --lr --dot, at once up to LR_DRAWN_STATES
// states, on request beyond.
const LR_AFTER_CHECK = "Analiza LR pojawi się po kolejnym udanym sprawdzeniu gramatyki.";
const LR_DRAWN_STATES = 150;
let lrDrawing = 0;  // the number of the latest drawing asked for

function lrChecked(accepted) {
  if (accepted) {
    view.lrDue = true;
    drawLrIfOpen();
  } else if (view.lrDue) {
    view.lrDue = false;
    setLrNote(LR_AFTER_CHECK);
  }
}

function setLrNote(text) {
  $("lr-report").replaceChildren(element("p", "note", text));
}

function lrChoice() {
  return [$("lr-kind").value, $("lr-grammar").value === "input", view.epsilon];
}

async function drawLrIfOpen() {
  if (!view.lrDue || !$("lr").open) return;
  view.lrDue = false;
  const drawing = ++lrDrawing;
  setLrNote("Trwa analiza LR…");
  let answer;
  try {
    answer = await ask("lr", ...lrChoice());
  } catch (error) {
    answer = { noMemory: true };
  }
  if (drawing !== lrDrawing || view.lrDue) return;  // a later choice or check draws its own
  if (answer === null) return setLrNote(LR_AFTER_CHECK);
  if (answer.noMemory) return setLrNote(view.texts.messages.noMemory);
  if (answer.failure) return setLrNote(answer.failure);
  const doc = JSON.parse(answer.json);
  const picture = element("div", "automaton");
  picture.id = "lr-automaton";
  picture.tabIndex = 0;
  picture.setAttribute("role", "region");
  picture.setAttribute("aria-label", "Rysunek automatu");
  await new Promise((resolve) => setTimeout(resolve));  // the page's thread free in between
  if (drawing !== lrDrawing || view.lrDue) return;
  drawLr($("lr-report"), doc, picture);
  const draw = () => drawAutomaton(picture, drawing);
  if (doc.states.length <= LR_DRAWN_STATES) return draw();
  const button = element("button", "", `Narysuj automat (stanów: ${doc.states.length})`);
  button.type = "button";
  button.addEventListener("click", draw);
  picture.replaceChildren(button);
  return undefined;
}

async function drawAutomaton(picture, drawing) {
  picture.replaceChildren(element("p", "note", "Trwa rysowanie automatu…"));
  let svg = null;
  try {
    const dot = await ask("lrDot", ...lrChoice());
    if (dot) svg = await drawDot(dot);
  } catch (error) {
    svg = null;
  }
  if (drawing !== lrDrawing) return;
  if (!svg) {
    picture.replaceChildren(element("p", "note", "Nie udało się narysować automatu."));
    return;
  }
  const image = new DOMParser().parseFromString(svg, "image/svg+xml").documentElement;
  image.setAttribute("role", "img");
  image.setAttribute("aria-label", "Automat LR: stany z sytuacjami i przejścia");
  picture.replaceChildren(document.importNode(image, true));
}

function lrChoiceChanged() {
  if (!view.accepted) return;
  view.lrDue = true;
  drawLrIfOpen();
}

// ==== transformations ====

const TRANSFORM_BEFORE_CHECK = "Przekształcenia można wykonać po udanym sprawdzeniu gramatyki.";

function setTransformNote(text) {
  $("transform-report").replaceChildren(element("p", "note", text));
}

function transformChecked() {
  if ($("transform-report").querySelector("section"))
    setTransformNote(view.accepted ? "Gramatyka została sprawdzona ponownie: wykonaj przekształcenia jeszcze raz."
      : TRANSFORM_BEFORE_CHECK);
}

let transforming = false;

async function transformCommand(event) {
  event.preventDefault();
  if (transforming) return;
  if (!view.accepted) return setTransformNote(TRANSFORM_BEFORE_CHECK);
  if (!view.epsilonValid) return setTransformNote(EPSILON_ERROR + $("epsilon").value);
  transforming = true;
  $("transform-run").setAttribute("aria-busy", "true");
  setTransformNote("Trwają przekształcenia…");
  let answer;
  try {
    answer = await ask("transform", $("transform-steps").value, view.epsilon);
  } catch (error) {
    answer = { noMemory: true };
  } finally {
    transforming = false;
    $("transform-run").removeAttribute("aria-busy");
  }
  if (answer === null) return setTransformNote(TRANSFORM_BEFORE_CHECK);
  if (answer.noMemory) return setTransformNote(view.texts.messages.noMemory);
  if (answer.failure) return setTransformNote(answer.failure);
  drawTransform($("transform-report"), JSON.parse(answer.json), answer.grammars, view.texts.reasons,
    async (bytes) => {
      if (await confirmReplace("Zastąpić tekst gramatyki wejściowej gramatyką po tym kroku?")) {
        setInput(bytes, true);
        $("pane-input").focus();
      }
    });
}

// ==== Show corrected grammar ====

function showCorrectedCommand() {
  view.showCorrected = !view.showCorrected;
  if (!view.showCorrected) view.correctedBytes = new Uint8Array(0);
  else view.correctedBytes = view.analyzerCorrected;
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
  view.typed = false;  // the results file holds the input pane
  keepInput();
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

// ==== About, the notation's help ====

function aboutCommand() {
  $("about").showModal();
}

function helpCommand() {
  $("help").showModal();
}

// ==== examples and the link that carries a grammar ====

function fillExamples() {
  const list = $("examples");
  for (const example of JSON.parse($("examples-data").textContent)) {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = example.name;
    button.addEventListener("click", async () => {
      if (await mayReplaceInput(`przykładem ${example.name}`))
        openGrammar(example.name, bytesFromHex(example.hex));
    });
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
  $("link-copied").textContent = "";
  $("link").showModal();
  $("link-text").select();
}

// Copies the link, through the clipboard interface where the page may use it, else through the
// selected field; says whether it worked.
async function copyLink() {
  const field = $("link-text");
  let copied = false;
  try {
    await navigator.clipboard.writeText(field.value);
    copied = true;
  } catch (error) {
    field.select();
    copied = document.execCommand("copy");
  }
  $("link-copied").textContent = copied ? "Skopiowano odnośnik do schowka."
    : "Nie udało się skopiować: zaznacz odnośnik i skopiuj go klawiszami Ctrl+C.";
}

// A grammar carried by the address goes into the input pane as if it had been opened, once
// typing that it would replace is given up.
async function restoreFromLink() {
  const params = new URLSearchParams(location.hash.slice(1));
  const bytes = params.has("g") ? bytesFromFragment(params.get("g")) : null;
  if (bytes && await mayReplaceInput("gramatyką z odnośnika")) openGrammar(params.get("n") || "", bytes);
}

// ==== wiring ====

const COMMANDS = [
  ["cmd-open", openCommand],
  ["cmd-save", saveCommand],
  ["cmd-check", checkCommand],
  ["cmd-corrected", showCorrectedCommand],
  ["cmd-about", aboutCommand],
  ["cmd-link", linkCommand],
  ["cmd-help", helpCommand],
];

function wireCommands() {
  for (const [id, command] of COMMANDS) {
    const button = $(id);
    const prompt = () => setStatus(button.getAttribute("aria-label"));
    button.title = button.getAttribute("aria-label");
    button.addEventListener("click", command);
    button.addEventListener("pointerenter", prompt);
    button.addEventListener("focus", prompt);
    button.addEventListener("pointerleave", () => setStatus(READY));
    button.addEventListener("blur", () => setStatus(READY));
  }
  $("file-chooser").addEventListener("change", fileChosen);
  $("textbook").addEventListener("toggle", drawTextbookIfOpen);
  $("readable").addEventListener("toggle", drawReadableIfOpen);
  $("sentence-form").addEventListener("submit", sentenceCommand);
  $("lr").addEventListener("toggle", drawLrIfOpen);
  $("lr-form").addEventListener("change", lrChoiceChanged);
  $("lr-form").addEventListener("submit", (event) => event.preventDefault());
  $("transform-form").addEventListener("submit", transformCommand);
  $("epsilon").addEventListener("input", epsilonChanged);
  $("link-copy").addEventListener("click", copyLink);
  $("message-help").addEventListener("click", () => {
    $("message").close();
    helpCommand();
  });
  $("pane-input").addEventListener("input", () => {
    view.typed = true;
    keepInput();
  });
  window.addEventListener("hashchange", restoreFromLink);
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
    answer.results = answer.result === codes.ok
      ? await ask("resultsFile", bytes, answer.corrected, answer.sets) : null;
    await ask("setSourcePath", view.sourceName);
    grammarChecked(false);  // the Analyzer no longer holds the page's own grammar
    return answer;
  },
};

showImages();
fillExamples();
wireCommands();
restoreInput();
restoreFromLink();
setStatus(READY);
