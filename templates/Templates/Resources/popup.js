// The viewers of the built pages.
//   pageViewer(sUrl)            opens a page of the site (a URL relative to the calling page)
//                               in this window, as the home page's links ask;
//   pageViewer.show(sUrl, bScroll, opts)
//                               shows a picture over the page, fitted to the window first and
//                               at full size on a click or tap; bScroll false pans by dragging;
//   imageViewer(sUrl)           the thumbnail links' viewer: the picture's URL relative to this
//                               resource folder, its "/" written "%2f", optionally followed
//                               by ",noscrollbars".
var pageViewer = (function () {
  "use strict";
  var resourceBase = tools.scriptFolder(document.currentScript);
  var overlay = null, picture = null, closeBtn = null, opener = null, onClosed = null;
  var lastUsed = null;

  // The link or button a visitor used last: the viewer takes its name and gives the focus back to it.
  document.addEventListener("click", function (e) {
    lastUsed = e.target && e.target.closest ? e.target.closest("a, button") : null;
  }, true);

  function open(url) {
    window.location.assign(String(url));
    return false;
  }

  function close() {
    if (!overlay) return;
    var o = overlay, back = opener, done = onClosed;
    overlay = picture = closeBtn = opener = onClosed = null;
    document.removeEventListener("keydown", onKey, true);
    o.remove();
    if (back && back.isConnected && typeof back.focus === "function") back.focus();
    if (done) done();
  }

  // A picture larger than the window can be shown at full size.
  function canZoom() {
    return picture && picture.naturalWidth > 0 &&
           (picture.naturalWidth > picture.clientWidth + 1 || picture.naturalHeight > picture.clientHeight + 1);
  }
  // Switches between the fitted and the full-size picture, keeping the point (fx, fy) of the
  // picture (fractions of its size) in the middle of the window.
  function toggleZoom(fx, fy) {
    if (!overlay) return;
    var full = overlay.classList.contains("actual");
    if (!full && !canZoom()) return;
    overlay.classList.toggle("actual", !full);
    picture.style.cursor = full ? "zoom-in" : "zoom-out";
    if (!full) {
      overlay.scrollLeft = Math.max(0, (fx === undefined ? 0.5 : fx) * picture.offsetWidth - overlay.clientWidth / 2);
      overlay.scrollTop = Math.max(0, (fy === undefined ? 0.5 : fy) * picture.offsetHeight - overlay.clientHeight / 2);
    }
  }

  function focusables() { return [picture, closeBtn].filter(function (e) { return e && e.tabIndex >= 0; }); }

  function onKey(e) {
    if (!overlay) return;
    // Keys belong to the viewer while it is open, not to the page under it.
    e.stopPropagation();
    if (e.key === "Escape") {
      e.preventDefault();
      close();
    } else if (e.key === "Tab") {
      var list = focusables(), i = list.indexOf(document.activeElement);
      e.preventDefault();
      if (list.length) list[(i + (e.shiftKey ? list.length - 1 : 1)) % list.length].focus();
    } else if ((e.key === "Enter" || e.key === " ") && e.target === picture) {
      e.preventDefault();
      toggleZoom();
    }
  }

  // Dragging pans a full-size picture; a click that did not drag zooms or closes.
  function addPanning(bScroll) {
    var drag = null, moved = false;
    overlay.addEventListener("pointerdown", function (e) {
      moved = false;
      if (!overlay.classList.contains("actual") || e.button !== 0) return;
      if (bScroll && e.pointerType !== "mouse") return; // touch scrolls by itself
      drag = { x: e.clientX, y: e.clientY, left: overlay.scrollLeft, top: overlay.scrollTop };
    });
    overlay.addEventListener("pointermove", function (e) {
      if (!drag) return;
      var dx = e.clientX - drag.x, dy = e.clientY - drag.y;
      if (Math.abs(dx) + Math.abs(dy) > 4) moved = true;
      overlay.scrollLeft = drag.left - dx;
      overlay.scrollTop = drag.top - dy;
    });
    function end() { drag = null; }
    overlay.addEventListener("pointerup", end);
    overlay.addEventListener("pointercancel", end);
    overlay.addEventListener("click", function (e) {
      if (moved) { moved = false; return; }
      if (e.target === picture && (overlay.classList.contains("actual") || canZoom())) {
        var r = picture.getBoundingClientRect();
        toggleZoom((e.clientX - r.left) / (r.width || 1), (e.clientY - r.top) / (r.height || 1));
      } else if (e.target !== closeBtn) {
        close();
      }
    });
  }

  // Shows a picture over the page. opts: title (the picture's name), onClose (called once it
  // is closed) and opener (the element that gets the focus back).
  function show(url, bScroll, opts) {
    opts = opts || {};
    close();
    var title = String(opts.title || "");
    opener = opts.opener || lastUsed || document.activeElement;
    onClosed = opts.onClose || null;

    overlay = document.createElement("div");
    overlay.className = "pv-overlay " + (bScroll === false ? "drag" : "scroll");
    overlay.setAttribute("role", "dialog");
    overlay.setAttribute("aria-modal", "true");
    overlay.setAttribute("aria-label", title || "Picture");
    picture = document.createElement("img");
    picture.className = "pv-picture";
    picture.alt = title;
    picture.tabIndex = 0;
    picture.draggable = false;
    picture.src = url;
    picture.addEventListener("load", function () { if (picture) picture.style.cursor = canZoom() ? "zoom-in" : ""; });
    closeBtn = document.createElement("button");
    closeBtn.className = "pv-close";
    closeBtn.type = "button";
    closeBtn.title = "Close";
    closeBtn.setAttribute("aria-label", "Close");
    closeBtn.textContent = "\u00d7";
    closeBtn.addEventListener("click", function (e) { e.stopPropagation(); close(); });
    overlay.appendChild(picture);
    overlay.appendChild(closeBtn);
    addPanning(bScroll !== false);
    document.addEventListener("keydown", onKey, true);
    document.body.appendChild(overlay);
    closeBtn.focus();
  }

  // Splits the viewer argument into the URL (relative to the resource folder) and its options.
  function parse(arg) {
    var s = String(arg || "");
    var noScroll = false;
    var i = s.lastIndexOf(",");
    if (i >= 0 && s.slice(i + 1).toLowerCase() === "noscrollbars") { noScroll = true; s = s.slice(0, i); }
    return { url: resourceBase + s.replace(/%2f/gi, "/"), scroll: !noScroll };
  }

  // The name of the picture behind a thumbnail link: the title of its project-index row or of
  // its gallery caption (the cell below it), else the picture's file name.
  function titleNear(link, url) {
    var cell = link && link.closest ? link.closest("td") : null;
    var row = cell && cell.parentElement;
    var t = row && row.querySelector("td.title");
    var text = t ? t.textContent : "";
    if (!text && row && row.nextElementSibling) {
      var below = row.nextElementSibling.children[Array.prototype.indexOf.call(row.children, cell)];
      var caption = below && below.querySelector(".tntitle");
      text = caption ? caption.textContent : "";
    }
    text = text.replace(/\s+/g, " ").replace(/:\s*$/, "").trim();
    if (text) return text;
    var name = url.slice(url.lastIndexOf("/") + 1).replace(/\.[^.]*$/, "");
    try { return decodeURIComponent(name); } catch (e) { return name; }
  }

  open.show = show;
  open.close = close;
  open.parse = parse;
  open.isOpen = function () { return overlay !== null; };
  open.titleNear = titleNear;
  open.lastUsed = function () { return lastUsed; };
  return open;
})();

function imageViewer(arg) {
  var p = pageViewer.parse(arg);
  var link = pageViewer.lastUsed();
  pageViewer.show(p.url, p.scroll, { title: pageViewer.titleNear(link, p.url), opener: link });
  return false;
}
