// textbook.js: the page's fourth area, the textbook analysis of the input and corrected grammars
// drawn from the module's JSON: FIRST and FOLLOW, the LL(1) table with its conflicts, left
// recursion, and Qel's own lines that differ. Long lists come in pages, drawn when asked for.
// The word for "none" is the driver's (view.texts.messages.none, from page.js).
"use strict";

const TEXTBOOK_PAGE = 100;        // rows drawn at once in every list and table
const TEXTBOOK_GRID_COLUMNS = 40; // more lookaheads than this: the table as its non-empty cells
const EMPTY_WORD = "ε", END_OF_INPUT = "⊣";

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

// Appends `items` drawn by `draw` to `list`, a page at a time, with a button after `anchor`
// that draws the next page.
function pagedList(list, anchor, items, draw) {
  let shown = 0;
  let more = null;
  const next = () => {
    const end = Math.min(items.length, shown + TEXTBOOK_PAGE);
    const rows = document.createDocumentFragment();
    for (; shown < end; shown++) rows.appendChild(draw(items[shown]));
    list.appendChild(rows);
    if (shown < items.length) {
      if (!more) {
        more = element("button", "more");
        more.type = "button";
        more.addEventListener("click", next);
        anchor.after(more);
      }
      more.textContent = `Pokaż kolejne (pozostało ${items.length - shown})`;
    } else if (more) {
      more.remove();
    }
  };
  next();
}

// "{ a, b, ε }": the terminals of a set and, when `special` is true, the symbol `mark`.
function setText(terminals, special, mark) {
  const symbols = special ? terminals.concat([mark]) : terminals;
  return symbols.length ? `{ ${symbols.join(", ")} }` : "{ }";
}

function alternativeText(alternative) {
  return alternative.length ? alternative.join(" ") : EMPTY_WORD;
}

// "nast(E): brakuje ⊣; nadmiar $": what one of Qel's lines lacks and has in excess.
function differenceText(d) {
  const missing = d.missing.concat(d.missing_empty ? [EMPTY_WORD] : [], d.missing_end ? [END_OF_INPUT] : []);
  const extra = d.extra.concat(d.extra_empty ? ["$"] : []);
  const parts = [];
  if (missing.length) parts.push("brakuje " + missing.join(", "));
  if (extra.length) parts.push("nadmiar " + extra.join(", "));
  return `${d.line === "first" ? "pierw" : "nast"}(${d.nonterminal}): ${parts.join("; ")}`;
}

// The Polish texts of a difference's reasons, for the codes in `reasons`.
function reasonsText(d, reasons) {
  return d.reasons.map((r) => reasons[r]).join("; ");
}

function heading(section, text) {
  section.appendChild(element("h3", "", text));
}

function namesLine(section, caption, names) {
  section.appendChild(element("p", "", `${caption} ${names.length ? names.join(", ") : view.texts.messages.none}`));
}

// The sets' table; a cell whose Qel line differs is marked, the difference in its title.
function setsTable(section, g, reasons) {
  heading(section, "Zbiory pierwsze i następne");
  const differing = new Map(g.qel_differences.map((d) => [d.line + " " + d.nonterminal, d]));
  const table = element("table", "sets");
  table.createTHead().innerHTML = "<tr><th>Nieterminal</th><th>FIRST</th><th>FOLLOW</th></tr>";
  const body = table.createTBody();
  section.appendChild(table);
  const cell = (row, line, name, text) => {
    const td = row.insertCell();
    td.textContent = text;
    const d = differing.get(line + " " + name);
    if (d) {
      td.className = "differs";
      td.title = `Qel: ${differenceText(d)} (${reasonsText(d, reasons)})`;
    }
  };
  pagedList(body, table, g.nonterminals, (name) => {
    const row = document.createElement("tr");
    row.dataset.nonterminal = name;
    row.appendChild(element("th", "", name));
    cell(row, "first", name, setText(g.first[name].terminals, g.first[name].empty, EMPTY_WORD));
    cell(row, "follow", name, setText(g.follow[name].terminals, g.follow[name].end, END_OF_INPUT));
    return row;
  });
}

// The alternatives (by index) that the table holds for each lookahead of `name`, null for ⊣.
function tableRow(g, name) {
  const cells = new Map();
  const add = (lookahead, alternative) => {
    if (!cells.has(lookahead)) cells.set(lookahead, []);
    cells.get(lookahead).push(alternative);
  };
  g.predict[name].forEach((set, alternative) => {
    for (const t of set.terminals) add(t, alternative);
    if (set.end) add(null, alternative);
  });
  return cells;
}

function rulesByName(g) {
  return new Map(g.rules.map((rule) => [rule.lhs, rule.alternatives]));
}

// The LL(1) table as the list of its non-empty cells (symbol → the alternatives' numbers).
function ll1Cells(section, g, columns) {
  section.appendChild(element("p", "note", `Tablica ma ${columns} kolumn, więcej niż ` +
    `${TEXTBOOK_GRID_COLUMNS}: pokazano jej niepuste komórki (symbol → numery alternatyw).`));
  const list = element("ul", "cells");
  section.appendChild(list);
  pagedList(list, list, g.nonterminals, (name) => {
    const item = element("li", "", name + ":");
    item.dataset.nonterminal = name;
    for (const [lookahead, alternatives] of tableRow(g, name)) {
      const symbol = lookahead === null ? END_OF_INPUT : lookahead;
      item.appendChild(document.createTextNode(" "));
      item.appendChild(element("span", alternatives.length > 1 ? "conflict" : "",
        `${symbol} → ${alternatives.map((a) => a + 1).join(", ")}`));
    }
    return item;
  });
}

// The LL(1) table as a grid, nonterminals by lookaheads, each cell with its productions.
function ll1Grid(section, g, lookaheads) {
  const rules = rulesByName(g);
  const table = element("table", "grid");
  const head = table.createTHead().insertRow();
  head.appendChild(element("th", "", ""));
  for (const lookahead of lookaheads)
    head.appendChild(element("th", "", lookahead === null ? END_OF_INPUT : lookahead));
  section.appendChild(table);
  pagedList(table.createTBody(), table, g.nonterminals, (name) => {
    const row = document.createElement("tr");
    row.dataset.nonterminal = name;
    row.appendChild(element("th", "", name));
    const cells = tableRow(g, name);
    for (const lookahead of lookaheads) {
      const td = row.insertCell();
      const alternatives = cells.get(lookahead) || [];
      td.textContent = alternatives
        .map((a) => `${name} → ${alternativeText(rules.get(name)[a])}`).join("\n");
      if (alternatives.length > 1) td.className = "conflict";
    }
    return row;
  });
}

// The grid while its columns fit, else the cell list; a cell with more than one alternative
// is a conflict.
function ll1Table(section, g) {
  heading(section, "Tablica LL(1)");
  const lookaheads = g.terminals.concat([null]);
  if (lookaheads.length > TEXTBOOK_GRID_COLUMNS) ll1Cells(section, g, lookaheads.length);
  else ll1Grid(section, g, lookaheads);
}

function verdict(section, g) {
  const text = g.ll1 ? "Gramatyka jest LL(1)." : `Gramatyka nie jest LL(1); konflikty: ${g.conflicts.length}`;
  section.appendChild(element("p", "verdict", text));
  const list = element("ul", "conflicts");
  section.appendChild(list);
  pagedList(list, list, g.conflicts, (c) => element("li", "conflict",
    `${c.nonterminal} przy ${c.lookahead === null ? END_OF_INPUT : c.lookahead}: alternatywy ` +
    `${c.alternatives.map((a) => a + 1).join(", ")} (${c.kind === "first-first" ? "FIRST/FIRST" : "FIRST/FOLLOW"})`));
}

// A left recursion's cycle as qel-cli writes it: "E ⇒ E …" through the rule alone (so that it
// does not read as a production), else "A → B → A", a cut one ending "→ …, długość cyklu: N".
function cycleText(l, cycle) {
  if (l.self) return `${cycle[0]} ${l.direct ? "⇒" : "⇒*"} ${cycle[0]} …`;
  const shortened = cycle === l.cycle && l.shortened;
  return cycle.join(" → ") + (shortened ? ` → …, długość cyklu: ${l.cycle_length}` : "");
}

function leftRecursion(section, g, tellsRemoval) {
  heading(section, "Rekursja lewostronna");
  if (!g.left_recursive.length) section.appendChild(element("p", "", view.texts.messages.none));
  const list = element("ul", "left");
  section.appendChild(list);
  pagedList(list, list, g.left_recursive, (l) => {
    let kind = l.direct ? "bezpośrednia" : l.self ? "ukryta za symbolem dającym słowo puste" : "pośrednia";
    if (tellsRemoval) {
      kind += l.remaining_cycle ? "; pozostaje w gramatyce poprawionej: " + cycleText(l, l.remaining_cycle)
        : "; poprawianie ją usunęło";
    }
    return element("li", "", `${l.nonterminal}: ${cycleText(l, l.cycle)} (${kind})`);
  });
}

function differences(section, g, reasons) {
  heading(section, "Wiersze Qel inne niż zbiory podręcznikowe");
  if (!g.qel_differences.length) {
    section.appendChild(element("p", "", "Wiersze pierw(…) i nast(…) Qel są zgodne ze zbiorami podręcznikowymi."));
    return;
  }
  const list = element("ul", "differences");
  section.appendChild(list);
  pagedList(list, list, g.qel_differences, (d) => {
    const item = element("li", "differs", differenceText(d));
    item.appendChild(element("span", "reason", ` (${reasonsText(d, reasons)})`));
    return item;
  });
}

function grammarSection(caption, g, reasons, tellsRemoval) {
  const section = element("section", "grammar");
  section.appendChild(element("h2", "", caption));
  section.appendChild(element("p", "", `Symbol początkowy: ${g.start === null ? view.texts.messages.none : g.start}`));
  setsTable(section, g, reasons);
  ll1Table(section, g);
  verdict(section, g);
  leftRecursion(section, g, tellsRemoval);
  namesLine(section, "Nieosiągalne z symbolu początkowego:", g.unreachable);
  namesLine(section, "Niewyprowadzające żadnego słowa z terminali:", g.unproductive);
  differences(section, g, reasons);
  return section;
}

// Fills `area` from the JSON document `doc` of one accepted check.
function drawTextbook(area, doc, reasons) {
  area.replaceChildren(element("p", "note", "Oznaczenia: ε to słowo puste, ⊣ to koniec wejścia " +
    "(w wynikach Qel słowo puste to $); zaznaczone są wiersze Qel inne niż zbiory podręcznikowe " +
    "i komórki tablicy LL(1) z konfliktem."));
  const input = grammarSection("Gramatyka wejściowa", doc.input, reasons, doc.corrected_changed);
  input.id = "textbook-input";
  area.appendChild(input);
  if (!doc.corrected_changed) {
    area.appendChild(element("p", "note", "Poprawianie nie zmieniło gramatyki: analizowana jest tylko gramatyka wejściowa."));
    return;
  }
  const corrected = grammarSection("Gramatyka poprawiona", doc.corrected, reasons, false);
  corrected.id = "textbook-corrected";
  area.appendChild(corrected);
}
