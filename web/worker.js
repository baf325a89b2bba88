// worker.js: runs the module off the page's thread. Requests are answered one at a time, in
// order; a module that failed (a trap, storage beyond its limit) is replaced by a fresh one.
"use strict";

function startModule() {
  return createQelModule().then((module) => {
    module.start();
    return module;
  });
}

let modulePromise = startModule();
let sourcePath = "";
let lastCheckAccepted = false;  // the Analyzer's copies of the grammars are of an accepted text
let lastCheckText = null;       // and that text
// Transformations read their result back with a run of its own, which would replace the
// grammars of the page's check: they run in a module of their own, which checks the same text
// first.
let transformPromise = null;

const requests = {
  texts: (m) => ({
    messages: m.messages(),
    codes: m.resultCodes(),
    reasons: m.reasonTexts(),
    correctedPane: m.correctedPaneText(),
  }),
  setSourcePath: (m, path) => {
    sourcePath = path;
    m.setSourcePath(path);
  },
  check: (m, text) => {
    const started = performance.now();
    const answer = m.check(text);
    answer.milliseconds = performance.now() - started;
    lastCheckAccepted = answer.result === m.resultCodes().ok;
    lastCheckText = text;
    return answer;
  },
  resultsFile: (m, input, corrected, sets) => m.resultsFile(input, corrected, sets),
  // The analyses of the last check's grammars; null when that check was not accepted.
  textbook: (m, epsilon) => (lastCheckAccepted ? m.textbookJson(epsilon) : null),
  parse: (m, sentence, input, epsilon) =>
    (lastCheckAccepted ? m.parseSentence(sentence, input, epsilon) : null),
  readable: (m, epsilon) => (lastCheckAccepted ? m.readable(epsilon) : null),
  epsilonOk: (m, name) => m.isEpsilonName(name),
  transform: async (m, steps, epsilon) => {
    if (!lastCheckAccepted) return null;
    transformPromise = transformPromise || startModule();
    const t = await transformPromise;
    try {
      if (t.check(lastCheckText).result !== t.resultCodes().ok) return null;
      return t.transformGrammar(steps, epsilon);
    } catch (error) {
      transformPromise = null;  // a module that failed (storage beyond its limit): a fresh one
      return { noMemory: true };  // next time, and the page's own module keeps its grammars
    }
  },
  lr: (m, kind, input, epsilon) => (lastCheckAccepted ? m.lrAnalysis(kind, input, epsilon) : null),
  lrDot: (m, kind, input, epsilon) => (lastCheckAccepted ? m.lrDot(kind, input, epsilon) : null),
  lrParse: (m, sentence, kind, input, epsilon) =>
    (lastCheckAccepted ? m.lrParse(sentence, kind, input, epsilon) : null),
};

let queue = Promise.resolve();
self.onmessage = (event) => {
  const { id, request, args } = event.data;
  queue = queue.then(async () => {
    let reply;
    try {
      reply = { id, answer: await requests[request](await modulePromise, ...args) };
    } catch (error) {
      reply = { id, failed: String(error) };
      modulePromise = startModule();
      lastCheckAccepted = false;
      modulePromise.then((m) => m.setSourcePath(sourcePath));
    }
    self.postMessage(reply);
  });
};
