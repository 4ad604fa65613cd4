// The picture viewer of the thumbnail links: shows a picture over the page.
// imageViewer(sUrl) takes the picture's URL relative to this resource folder, its
// "/" written "%2f", optionally followed by ",noscrollbars".
var pageViewer = (function () {
  "use strict";
  var resourceBase = tools.scriptFolder(document.currentScript);
  var overlay = null;

  function close() {
    if (overlay) { overlay.remove(); overlay = null; }
    document.removeEventListener("keydown", onKey);
  }
  function onKey(e) { if (e.key === "Escape") close(); }

  function show(url, bScroll) {
    close();
    overlay = document.createElement("div");
    overlay.className = "pv-overlay" + (bScroll ? " scroll" : "");
    var img = document.createElement("img");
    img.alt = "";
    img.src = url;
    var btn = document.createElement("button");
    btn.className = "pv-close";
    btn.type = "button";
    btn.title = "Close";
    btn.textContent = "\u00d7";
    overlay.appendChild(img);
    overlay.appendChild(btn);
    overlay.addEventListener("click", close);
    document.addEventListener("keydown", onKey);
    document.body.appendChild(overlay);
  }

  // Splits the viewer argument into the URL (relative to the resource folder) and its options.
  function parse(arg) {
    var s = String(arg || "");
    var noScroll = false;
    var i = s.lastIndexOf(",");
    if (i >= 0 && s.slice(i + 1).toLowerCase() === "noscrollbars") { noScroll = true; s = s.slice(0, i); }
    return { url: resourceBase + s.replace(/%2f/gi, "/"), scroll: !noScroll };
  }
  return { show: show, close: close, parse: parse };
})();

function imageViewer(arg) {
  var p = pageViewer.parse(arg);
  pageViewer.show(p.url, p.scroll);
  return false;
}
