// sentence.js: the sentence area's report drawn from the module's answer: the predictive parse's
// steps as a table, the two parsers' verdicts, and each derivation tree drawn as SVG. Uses
// element(), pagedList() and the marks of textbook.js.
"use strict";

const SVG_NS = "http://www.w3.org/2000/svg";
const SHOWN_INPUT = 16;        // tokens shown in a step's input cell, as qel-cli's table shows
const TREE_CHAR_WIDTH = 7.9;   // of the tree's 13-pixel monospace font
const TREE_BOX_HEIGHT = 24, TREE_LEVEL = 52, TREE_GAP = 12, TREE_MARGIN = 8;

function symbolText(s) {
  return s === null ? END_OF_INPUT : s;
}

// "A → a B" (or "A → ε"): alternative `alternative` of the rule of `lhs`.
function productionText(rules, lhs, alternative) {
  const symbols = rules.get(lhs)[alternative];
  return `${lhs} → ${symbols.length ? symbols.join(" ") : EMPTY_WORD}`;
}

function stepCells(doc, rules, step) {
  const stack = step.stack.map(symbolText).join(" ") + (step.stack_depth > step.stack.length ? " …" : "");
  const end = Math.min(doc.tokens.length, step.position + SHOWN_INPUT);
  let input = "";
  for (let i = step.position; i < end; i++) input += doc.tokens[i].text + " ";
  input += end < doc.tokens.length ? "… ⊣" : "⊣";
  const action = {
    expand: () => productionText(rules, step.nonterminal, step.alternative),
    match: () => "dopasowanie " + step.terminal,
    accept: () => "akceptacja",
    error: () => "błąd",
    conflict: () => "konflikt",
  }[step.action]();
  return [stack, input, action];
}

function stepTable(area, doc, rules) {
  const table = element("table", "steps");
  table.createTHead().innerHTML = "<tr><th>Stos</th><th>Wejście</th><th>Akcja</th></tr>";
  area.appendChild(table);
  pagedList(table.createTBody(), table, doc.predictive.steps, (step) => {
    const row = document.createElement("tr");
    if (step.action === "error" || step.action === "conflict") row.className = step.action;
    for (const text of stepCells(doc, rules, step)) row.appendChild(element("td", "", text));
    return row;
  });
}

// ==== the tree ====

// The nodes to draw: the parser's nodes in their order, then an ε leaf under every nonterminal
// that derives the empty word. Each has its label, kind and children.
function treeNodes(tree) {
  const nodes = tree.nodes.map((n) => ({
    label: n.symbol,
    kind: n.token !== undefined ? "terminal" : "nonterminal",
    children: n.children.slice(),
  }));
  tree.nodes.forEach((n, i) => {
    if (n.token === undefined && n.children.length === 0) {
      nodes[i].children.push(nodes.length);
      nodes.push({ label: EMPTY_WORD, kind: "empty", children: [] });
    }
  });
  return nodes;
}

// A tidy layout: every subtree gets a band as wide as its label or its children's bands side
// by side, whichever is wider; children stand in their parent's band, centred, and a parent is
// centred over its first and last child. Bands of one level never overlap, so neither do boxes
// or edges. Walked with lists instead of recursion: a tree may be thousands of levels deep.
function layOutTree(nodes, root) {
  const order = [];  // preorder
  const depth = new Array(nodes.length).fill(0);
  for (const stack = [root]; stack.length;) {
    const n = stack.pop();
    order.push(n);
    for (let i = nodes[n].children.length; i-- > 0;) {
      const c = nodes[n].children[i];
      depth[c] = depth[n] + 1;
      stack.push(c);
    }
  }
  for (const n of nodes) n.box = Math.max(24, n.label.length * TREE_CHAR_WIDTH + 14);
  for (let k = order.length; k-- > 0;) {  // children before parents: band widths
    const n = nodes[order[k]];
    const children = n.children.reduce((sum, c) => sum + nodes[c].band, 0)
      + TREE_GAP * Math.max(0, n.children.length - 1);
    n.childrenWidth = children;
    n.band = Math.max(n.box + TREE_GAP, children);
  }
  nodes[root].left = TREE_MARGIN;
  for (const i of order) {  // parents before children: where the bands start
    const n = nodes[i];
    let left = n.left + (n.band - n.childrenWidth) / 2;
    for (const c of n.children) {
      nodes[c].left = left;
      left += nodes[c].band + TREE_GAP;
    }
  }
  let height = 0;
  for (let k = order.length; k-- > 0;) {  // centres, children first
    const i = order[k];
    const n = nodes[i];
    n.x = n.children.length
      ? (nodes[n.children[0]].x + nodes[n.children[n.children.length - 1]].x) / 2
      : n.left + n.band / 2;
    n.y = TREE_MARGIN + depth[i] * TREE_LEVEL;
    height = Math.max(height, n.y + TREE_BOX_HEIGHT + TREE_MARGIN);
  }
  return { order, width: nodes[root].band + 2 * TREE_MARGIN, height };
}

function svgElement(tag, attributes) {
  const node = document.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  return node;
}

// The tree as an SVG picture in a scrolling box; every node a group with its index in the
// parser's list (data-node), a box and its symbol as text.
function treePicture(tree, caption) {
  const nodes = treeNodes(tree);
  const { order, width, height } = layOutTree(nodes, tree.root);
  const svg = svgElement("svg", { width, height, viewBox: `0 0 ${width} ${height}`, role: "img",
                                  "aria-label": `${caption}: ${tree.nodes.length} węzłów` });
  const edges = svgElement("g", { class: "edges" });
  svg.appendChild(edges);
  for (const i of order) {
    const n = nodes[i];
    for (const c of n.children)
      edges.appendChild(svgElement("line", { x1: n.x, y1: n.y + TREE_BOX_HEIGHT, x2: nodes[c].x, y2: nodes[c].y }));
    const group = svgElement("g", { class: "node " + n.kind });
    if (i < tree.nodes.length) group.dataset.node = i;
    if (n.kind !== "empty")
      group.appendChild(svgElement("rect", { x: n.x - n.box / 2, y: n.y, width: n.box, height: TREE_BOX_HEIGHT, rx: 3 }));
    const text = svgElement("text", { x: n.x, y: n.y + TREE_BOX_HEIGHT / 2, "text-anchor": "middle",
                                      "dominant-baseline": "central" });
    text.textContent = n.label;
    group.appendChild(text);
    svg.appendChild(group);
  }
  const box = element("div", "tree");
  box.tabIndex = 0;
  box.setAttribute("role", "region");
  box.setAttribute("aria-label", caption);
  box.appendChild(svg);
  return box;
}

// ==== the report ====

// Fills `area` from the module's answer to one sentence; `failure` lines are qel-cli's.
function drawSentence(area, answer) {
  area.replaceChildren();
  const failure = answer.failure ? "(zdanie):" + answer.failure : "";
  if (!answer.json) {
    area.appendChild(element("p", "rejected", failure));
    return;
  }
  const doc = JSON.parse(answer.json);
  const rules = new Map(answer.rules.map((r) => [r.lhs, r.alternatives]));
  const grammar = doc.grammar === "corrected" ? "poprawiona"
    : doc.corrected_changed ? "wejściowa" : "wejściowa (poprawka niczego nie zmieniła)";
  area.appendChild(element("p", "", `Zdanie: ${doc.tokens.length ? doc.tokens.map((t) => t.text).join(" ") : "(puste)"}`));
  if (answer.skipped) area.appendChild(element("p", "note", answer.skipped.trim()));
  area.appendChild(element("p", "", `Gramatyka: ${grammar}`));
  if (doc.epsilon !== null) area.appendChild(element("p", "", `Słowo puste (ε): ${doc.epsilon}`));
  area.appendChild(element("p", failure ? "rejected" : "accepted",
    failure || "Zdanie jest wyprowadzalne z symbolu początkowego " + doc.start + "."));

  area.appendChild(element("h3", "", "Analiza predykcyjna LL(1)"));
  if (!doc.ll1)
    area.appendChild(element("p", "", `Gramatyka nie jest LL(1) (konfliktów: ${doc.conflicts.length}).`));
  stepTable(area, doc, rules);
  area.appendChild(element("p", "verdict", answer.predictiveVerdict.trim()));

  area.appendChild(element("h3", "", "Analiza ogólna (algorytm Earleya)"));
  area.appendChild(element("p", "verdict", answer.generalVerdict.trim()));
  if (!doc.derived) return;
  area.appendChild(element("p", "", "Drzewo wyprowadzenia:"));
  const first = treePicture(doc.tree, "Drzewo wyprowadzenia");
  first.id = "sentence-tree";
  area.appendChild(first);
  if (doc.second_tree) {
    area.appendChild(element("p", "", "Zdanie ma więcej niż jedno drzewo wyprowadzenia " +
      "(gramatyka jest niejednoznaczna). Drugie drzewo:"));
    const second = treePicture(doc.second_tree, "Drugie drzewo wyprowadzenia");
    second.id = "sentence-second-tree";
    area.appendChild(second);
  }
}

// The place in the sentence line that a failure names ("LINE:COLUMN: …", the column in UTF-8
// bytes of the line): its start and the end of the token there, a run of letters or one symbol
// character (nothing past the last token); null when there is no failure.
function failureRange(text, failure) {
  const place = /^(\d+):(\d+): /.exec(failure || "");
  if (!place) return null;
  const lines = text.split("\n");
  const line = Math.min(Number(place[1]), lines.length);
  let start = lines.slice(0, line - 1).reduce((sum, l) => sum + l.length + 1, 0);
  const encoder = new TextEncoder();
  let bytes = Number(place[2]) - 1;
  for (const character of lines[line - 1]) {
    if (bytes <= 0) break;
    bytes -= encoder.encode(character).length;
    start += character.length;
  }
  const token = /^(?:[A-Za-z]+|[()*+\-/:;<=>[\]{}])/.exec(text.slice(start));
  return [start, token ? start + token[0].length : start];
}
