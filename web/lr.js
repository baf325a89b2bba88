// lr.js: the LR area drawn from the module's JSON (as qel-cli --lr --json writes it): the
// summary over the four kinds, the grammar's reduction, the ACTION and GOTO table with its
// conflicts marked (the cell list for wide tables), the conflicts explained, and the states
// with their items; and an LR parse of a sentence in the sentence area. Uses element(),
// pagedList(), heading() and the marks of textbook.js.
"use strict";

const LR_KINDS = { lr0: "LR(0)", slr1: "SLR(1)", lalr1: "LALR(1)", lr1: "LR(1)" };

// The augmented grammar's productions in their numbering: 0 is S' → S, then every alternative
// of every rule in order; and the number of each (lhs, alternative).
function lrProductions(doc) {
  const list = [{ lhs: doc.augmented_start, rhs: [doc.start] }];
  const number = new Map([[doc.augmented_start + " 0", 0]]);
  for (const rule of doc.rules)
    rule.alternatives.forEach((rhs, alternative) => {
      number.set(rule.lhs + " " + alternative, list.length);
      list.push({ lhs: rule.lhs, rhs });
    });
  return { list, number };
}

// "E → E + T", "E → ε"; with a dot: "E → E · + T", "E → ·".
function lrProductionText(p, dot = -1) {
  const parts = p.rhs.map((s, i) => (i === dot ? "· " : "") + s);
  let text = `${p.lhs} →` + (parts.length ? " " + parts.join(" ") : "");
  if (dot === p.rhs.length) text += " ·";
  else if (!p.rhs.length) text += " " + EMPTY_WORD;
  return text;
}

function lrItemText(prods, item) {
  return lrProductionText(prods.list[prods.number.get(item.lhs + " " + item.alternative)], item.dot);
}

// "s4", "r2", "acc", and what a reduction reduces by, for the cell's title.
function lrActionText(prods, a) {
  if (a.kind === "shift") return "s" + a.to;
  if (a.kind === "accept") return "acc";
  return "r" + prods.number.get(a.lhs + " " + a.alternative);
}

function lrActionTitle(prods, a) {
  if (a.kind === "shift") return `przesunięcie, stan ${a.to}`;
  if (a.kind === "accept") return "akceptacja";
  return "redukcja " + lrProductionText(prods.list[prods.number.get(a.lhs + " " + a.alternative)]);
}

// The terminals in the order of their first appearance in the rules, ⊣ (null) first.
function lrLookaheads(doc) {
  const nonterminals = new Set(doc.rules.map((r) => r.lhs));
  const seen = new Set();
  const out = [null];
  for (const rule of doc.rules)
    for (const rhs of rule.alternatives)
      for (const s of rhs)
        if (!nonterminals.has(s) && !seen.has(s)) {
          seen.add(s);
          out.push(s);
        }
  return out;
}

function lrSummary(section, doc) {
  heading(section, "Podsumowanie czterech rodzajów");
  const table = element("table", "summary");
  table.createTHead().innerHTML = "<tr><th>rodzaj</th><th>stany</th><th>konflikty</th>" +
    "<th>przesunięcie-redukcja</th><th>redukcja-redukcja</th></tr>";
  const body = table.createTBody();
  for (const s of doc.summary) {
    const row = body.insertRow();
    row.dataset.kind = s.kind;
    if (s.kind === doc.kind) row.className = "chosen";
    for (const text of [LR_KINDS[s.kind], s.states, s.conflicts, s.shift_reduce, s.reduce_reduce])
      row.appendChild(element("td", "", String(text)));
  }
  section.appendChild(table);
  const free = doc.summary.find((s) => s.conflicts === 0);
  section.appendChild(element("p", "", free ? `Najmocniejsza klasa bez konfliktów: ${LR_KINDS[free.kind]}`
 : "Żadna z tablic nie jest wolna od konfliktów."));
}

function lrReduction(section, doc) {
  const { nonterminals, alternatives } = doc.removed;
  if (!nonterminals.length && !alternatives.length) {
    section.appendChild(element("p", "", "Redukcja gramatyki: nic nie usunięto."));
    return;
  }
  section.appendChild(element("p", "", "Redukcja gramatyki (nieterminale, które nie wyprowadzają " +
    "słowa z terminali, alternatywy z nimi i nieterminale nieosiągalne z symbolu początkowego):"));
  const list = element("ul", "removed");
  if (nonterminals.length) list.appendChild(element("li", "", "usunięte nieterminale: " + nonterminals.join(", ")));
  for (const a of alternatives)
    list.appendChild(element("li", "", "usunięta alternatywa: " + lrProductionText({ lhs: a.lhs, rhs: a.alternative })));
  section.appendChild(list);
}

// The table as a grid while its columns fit (states by lookaheads and nonterminals), else as
// each state's non-empty cells; a cell with more than one action is a conflict.
function lrTable(section, doc, prods) {
  heading(section, "Tablice ACTION i GOTO");
  const lookaheads = lrLookaheads(doc);
  const nonterminals = doc.rules.map((r) => r.lhs);
  const actionCell = (state, lookahead) => state.actions.find((a) => a.lookahead === lookahead);
  const gotoOf = (state, name) => state.gotos.find((g) => g.nonterminal === name);
  const columns = lookaheads.length + nonterminals.length;
  if (columns > TEXTBOOK_GRID_COLUMNS) {
    section.appendChild(element("p", "note", `Tablica ma ${columns} kolumn, więcej niż ` +
      `${TEXTBOOK_GRID_COLUMNS}: pokazano niepuste komórki każdego stanu.`));
    const list = element("ul", "cells");
    section.appendChild(list);
    pagedList(list, list, doc.states, (state) => {
      const item = element("li", "", `${state.id}:`);
      item.dataset.state = state.id;
      for (const cell of state.actions) {
        item.appendChild(document.createTextNode(" "));
        item.appendChild(element("span", cell.actions.length > 1 ? "conflict" : "",
          `${cell.lookahead === null ? END_OF_INPUT : cell.lookahead}: ` +
          cell.actions.map((a) => lrActionText(prods, a)).join(" / ")));
      }
      for (const g of state.gotos) {
        item.appendChild(document.createTextNode(" "));
        item.appendChild(element("span", "goto", `${g.nonterminal} → ${g.to}`));
      }
      return item;
    });
    return;
  }
  const table = element("table", "lr-grid");
  const head = table.createTHead();
  const groups = head.insertRow();
  groups.appendChild(element("th", "", ""));
  const action = element("th", "", "ACTION");
  action.colSpan = lookaheads.length;
  const go = element("th", "", "GOTO");
  go.colSpan = nonterminals.length;
  groups.append(action, go);
  const names = head.insertRow();
  names.appendChild(element("th", "", "stan"));
  for (const l of lookaheads) names.appendChild(element("th", "", l === null ? END_OF_INPUT : l));
  for (const n of nonterminals) names.appendChild(element("th", "goto", n));
  section.appendChild(table);
  pagedList(table.createTBody(), table, doc.states, (state) => {
    const row = document.createElement("tr");
    row.dataset.state = state.id;
    row.appendChild(element("th", "", String(state.id)));
    for (const l of lookaheads) {
      const cell = actionCell(state, l);
      const td = element("td", "", cell ? cell.actions.map((a) => lrActionText(prods, a)).join(" / ") : "");
      if (cell) td.title = cell.actions.map((a) => lrActionTitle(prods, a)).join("; ");
      if (cell && cell.actions.length > 1) td.className = "conflict";
      row.appendChild(td);
    }
    for (const n of nonterminals) {
      const g = gotoOf(state, n);
      row.appendChild(element("td", "goto", g ? String(g.to) : ""));
    }
    return row;
  });
}

// Each conflict with the items behind its actions: the shift's item has the dot before the
// lookahead, the reduction's the dot at the end.
function lrConflicts(section, doc, prods) {
  const shift = doc.conflicts.filter((c) => c.kind === "shift-reduce").length;
  heading(section, `Konflikty (konfliktów: ${doc.conflicts.length}; przesunięcie-redukcja: ${shift}, ` +
    `redukcja-redukcja: ${doc.conflicts.length - shift})`);
  if (!doc.conflicts.length) {
    section.appendChild(element("p", "", `Tablica ${LR_KINDS[doc.kind]} nie ma konfliktów.`));
    return;
  }
  const list = element("ul", "lr-conflicts");
  section.appendChild(list);
  pagedList(list, list, doc.conflicts, (c) => {
    const state = doc.states[c.state];
    const symbol = c.lookahead === null ? END_OF_INPUT : c.lookahead;
    const item = element("li", "conflict", `Stan ${c.state} przy ${symbol}: ` +
      (c.kind === "shift-reduce" ? "przesunięcie-redukcja" : "redukcja-redukcja"));
    const details = element("ul");
    details.appendChild(element("li", "", "najkrótszy prefiks żywotny: " + (c.prefix.length ? c.prefix.join(" ") : EMPTY_WORD)));
    details.appendChild(element("li", "", "przykład początku zdania: " + (c.example.length ? c.example.join(" ") : EMPTY_WORD)));
    for (const a of c.actions) {
      const behind = state.items.filter((it) => {
        const p = prods.list[prods.number.get(it.lhs + " " + it.alternative)];
        return a.kind === "shift" ? p.rhs[it.dot] === c.lookahead
          : it.lhs === a.lhs && it.alternative === a.alternative && it.dot === p.rhs.length;
      }).map((it) => "sytuacja " + lrItemText(prods, it));
      const what = a.kind === "reduce" ? `${lrActionText(prods, a)} (${lrProductionText(prods.list[prods.number.get(a.lhs + " " + a.alternative)])})`
        : lrActionText(prods, a);
      details.appendChild(element("li", "", `${what} — ${behind.join(", ")}`));
    }
    if (c.in_lr1 === true) details.appendChild(element("li", "", "ten konflikt ma także kanoniczna tablica LR(1)"));
    if (c.in_lr1 === false) details.appendChild(element("li", "", "kanoniczna tablica LR(1) nie ma tego konfliktu"));
    item.appendChild(details);
    return item;
  });
}

function lrStates(section, doc, prods) {
  heading(section, `Automat ${doc.kind === "lr1" ? "LR(1)" : "LR(0)"} (stanów: ${doc.states.length})`);
  const list = element("ol", "lr-states");
  list.start = 0;
  section.appendChild(list);
  pagedList(list, list, doc.states, (state) => {
    const item = element("li", "");
    item.value = state.id;
    item.dataset.state = state.id;
    item.appendChild(element("strong", "", `Stan ${state.id}`));
    const kernel = new Set(state.kernel.map((it) => lrItemText(prods, it)));
    const lines = element("ul", "items");
    for (const it of state.items) {
      const text = lrItemText(prods, it);
      lines.appendChild(element("li", kernel.has(text) ? "kernel" : "closure", text));
    }
    item.appendChild(lines);
    if (state.transitions.length)
      item.appendChild(element("p", "", "przejścia: " + state.transitions.map((t) => `${t.symbol} → ${t.to}`).join(", ")));
    return item;
  });
}

// Fills `area` from one LR report; `picture` is the box that the automaton's drawing goes to.
function drawLr(area, doc, picture) {
  const prods = lrProductions(doc);
  const grammar = doc.grammar === "corrected" ? "poprawionej" : "wejściowej";
  area.replaceChildren(element("h2", "", `Analiza wstępująca ${LR_KINDS[doc.kind]} gramatyki ${grammar}`));
  area.appendChild(element("p", "verdict", doc.conflict_free ? `Gramatyka jest ${LR_KINDS[doc.kind]}.`
    : `Gramatyka nie jest ${LR_KINDS[doc.kind]} (konfliktów: ${doc.conflicts.length}).`));
  if (doc.epsilon !== null) area.appendChild(element("p", "", `Słowo puste (ε): ${doc.epsilon}`));
  lrReduction(area, doc);
  lrSummary(area, doc);
  lrTable(area, doc, prods);
  lrConflicts(area, doc, prods);
  heading(area, "Rysunek automatu");
  area.appendChild(picture);
  lrStates(area, doc, prods);
}

// ==== an LR parse in the sentence area ====

// "0 E 1 + 6", with "… " in front when the stack is deeper than the states kept.
function lrStackText(step) {
  const whole = step.symbols.length < step.states.length;
  const parts = [];
  step.states.forEach((state, i) => {
    if (!(whole && i === 0)) parts.push(step.symbols[whole ? i - 1 : i]);
    parts.push(String(state));
  });
  return (step.stack_depth > step.states.length ? "… " : "") + parts.join(" ");
}

function lrStepAction(step, productions) {
  switch (step.action) {
    case "shift": return "s" + step.to;
    case "accept": return "acc";
    case "error": return "błąd";
    case "conflict": return "konflikt";
    default: {
      const n = productions.findIndex((p) => p.lhs === step.lhs && p.alternative === step.alternative);
      return `r${n} (${productions[n].text})`;
    }
  }
}

// The line of the text report that starts with `start`, or the one after the line `after`.
function reportLine(text, start, after) {
  const lines = text.split("\n");
  const i = after ? lines.indexOf(after) + 1 : lines.findIndex((l) => l.startsWith(start));
  return i > 0 || (!after && i === 0) ? lines[i] : "";
}

// Fills `area` from the module's answer to one sentence parsed with an LR table.
function drawLrSentence(area, answer) {
  area.replaceChildren();
  const failure = answer.failure ? "(zdanie):" + answer.failure : "";
  if (!answer.json) {
    area.appendChild(element("p", "rejected", answer.tooManyStates || failure));
    return;
  }
  const doc = JSON.parse(answer.json);
  area.appendChild(element("p", "", `Zdanie: ${doc.tokens.length ? doc.tokens.map((t) => t.text).join(" ") : "(puste)"}`));
  if (answer.skipped) area.appendChild(element("p", "note", answer.skipped.trim()));
  area.appendChild(element("p", "", reportLine(answer.text, "Gramatyka: ")));
  if (doc.epsilon !== null) area.appendChild(element("p", "", `Słowo puste (ε): ${doc.epsilon}`));
  area.appendChild(element("p", failure ? "rejected" : "accepted",
    failure || "Zdanie jest wyprowadzalne z symbolu początkowego " + doc.start + "."));
  area.appendChild(element("h3", "", "Analiza wstępująca " + LR_KINDS[doc.kind]));
  if (!doc.lr) {
    area.appendChild(element("p", "verdict", reportLine(answer.text, "Gramatyka nie ma tablic")));
  } else {
    if (!doc.lr.conflict_free) area.appendChild(element("p", "", reportLine(answer.text, "Tablica ma konflikty")));
    const table = element("table", "steps lr-steps");
    table.createTHead().innerHTML = "<tr><th>Stos</th><th>Wejście</th><th>Akcja</th></tr>";
    area.appendChild(table);
    pagedList(table.createTBody(), table, doc.lr.steps, (step) => {
      const row = document.createElement("tr");
      if (step.action === "error" || step.action === "conflict") row.className = step.action;
      const end = Math.min(doc.tokens.length, step.position + SHOWN_INPUT);
      let input = "";
      for (let i = step.position; i < end; i++) input += doc.tokens[i].text + " ";
      input += end < doc.tokens.length ? "… ⊣" : "⊣";
      for (const text of [lrStackText(step), input, lrStepAction(step, answer.productions)])
        row.appendChild(element("td", "", text));
      return row;
    });
    area.appendChild(element("p", "verdict", reportLine(answer.text, "Wynik: ")));
    if (doc.lr.tree) {
      area.appendChild(element("p", "", "Drzewo wyprowadzenia (z redukcji):"));
      const tree = treePicture(doc.lr.tree, "Drzewo wyprowadzenia z redukcji");
      tree.id = "sentence-tree";
      area.appendChild(tree);
    }
  }
  area.appendChild(element("h3", "", "Analiza ogólna (algorytm Earleya)"));
  area.appendChild(element("p", "verdict", reportLine(answer.text, "", "Analiza ogólna (algorytm Earleya)")));
}
