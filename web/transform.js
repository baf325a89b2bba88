// transform.js: the transformation area drawn from the module's JSON (as qel-cli --transform
// --json writes it): each step with its log and the grammar it gave, written as Qel reads it
// back, with a button that takes that grammar as input; then the textbook summary of the
// result. Uses element(), heading() and grammarSection() of textbook.js.
"use strict";

// Fills `area`; `grammars` holds each step's grammar as code page 1250 bytes and a step's stop,
// `use` is called with the bytes of the grammar chosen as input.
function drawTransform(area, doc, grammars, reasons, use) {
  area.replaceChildren();
  doc.steps.forEach((step, i) => {
    const section = element("section", "step");
    section.dataset.step = step.step;
    section.appendChild(element("h3", "", `Krok ${i + 1}: ${step.step}`));
    const log = element("ul", "log");
    for (const line of step.log) log.appendChild(element("li", "", line));
    section.appendChild(log);
    const made = grammars[i];
    if (made.stop) {
      section.appendChild(element("p", "rejected", made.stop));
    } else {
      section.appendChild(element("p", "", "Gramatyka po kroku:"));
      const text = element("pre", "grammar", paneTextFromBytes(made.text, "\r\n"));
      text.tabIndex = 0;
      text.setAttribute("aria-label", `Gramatyka po kroku ${i + 1}`);
      section.appendChild(text);
      const button = element("button", "use", "Użyj jako wejścia");
      button.type = "button";
      button.addEventListener("click", () => use(made.text));
      section.appendChild(button);
    }
    area.appendChild(section);
  });
  if (doc.result) {
    const result = grammarSection("Wynik: analiza podręcznikowa", doc.result, reasons, false);
    result.id = "transform-result";
    area.appendChild(result);
  }
}
