// graphviz_worker.js: the worker that draws DOT as SVG with Graphviz compiled to WebAssembly
// (the npm package @viz-js/viz, whose script comes just before this one). Made only when a
// drawing is first asked for; requests are answered in order.
"use strict";

let vizPromise = null;

self.onmessage = async (event) => {
  const { id, dot } = event.data;
  try {
    vizPromise = vizPromise || Viz.instance();
    const viz = await vizPromise;
    self.postMessage({ id, svg: viz.renderString(dot, { format: "svg" }) });
  } catch (error) {
    self.postMessage({ id, failed: String(error) });
  }
};
