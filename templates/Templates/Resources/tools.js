// Small page helpers shared by the built pages.
var tools = (function () {
  "use strict";
  // Centres an element (or the element of that id) in the window, or in its offset
  // parent when bInParent is set.
  function centerElem(elem, bInParent) {
    if (typeof elem === "string") elem = document.getElementById(elem);
    if (!elem) return;
    var box = bInParent && elem.offsetParent ? elem.offsetParent.getBoundingClientRect()
                                             : { width: window.innerWidth, height: window.innerHeight };
    var w = elem.offsetWidth, h = elem.offsetHeight;
    elem.style.position = bInParent ? "absolute" : "fixed";
    elem.style.left = Math.max(0, Math.round((box.width - w) / 2)) + "px";
    elem.style.top = Math.max(0, Math.round((box.height - h) / 2)) + "px";
  }
  // The URL of the folder that holds the script file that calls this, ending in "/".
  function scriptFolder(script) {
    var src = (script && script.src) || "";
    return src.slice(0, src.lastIndexOf("/") + 1);
  }
  // The target of a page's navigation button (alt "Prior", "Next", ...), or "".
  function navTarget(name) {
    var img = document.querySelector('table.navbuttons a img[alt="' + name + '"]');
    var link = img && img.closest("a");
    return link ? link.href : "";
  }
  function go(name) {
    var url = navTarget(name);
    if (url) window.location.assign(url);
    return !!url;
  }
  // Picture pages: the arrow keys and a sideways swipe go to the prior and next picture.
  function addPictureKeys() {
    if (!document.querySelector(".picture-layout")) return;
    document.addEventListener("keydown", function (e) {
      if (e.defaultPrevented || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
      var tag = e.target && e.target.tagName;
      if (tag === "INPUT" || tag === "SELECT" || tag === "TEXTAREA" || (e.target && e.target.isContentEditable)) return;
      if (e.key === "ArrowLeft" ? go("Prior") : e.key === "ArrowRight" ? go("Next") : false) e.preventDefault();
    });
    var touch = null;
    function zoomed() { return !!(window.visualViewport && window.visualViewport.scale > 1.01); }
    function sideways(t) {
      var dx = t.clientX - touch.x, dy = t.clientY - touch.y;
      return Math.abs(dx) > 12 && Math.abs(dx) > 2 * Math.abs(dy) ? dx : 0;
    }
    document.addEventListener("touchstart", function (e) {
      touch = e.touches.length === 1 && !zoomed() ? { x: e.touches[0].clientX, y: e.touches[0].clientY } : null;
    }, { passive: true });
    // A sideways swipe is ours: the browser neither pans nor goes back in its history for it.
    document.addEventListener("touchmove", function (e) {
      if (touch && e.touches.length === 1 && sideways(e.touches[0]) && e.cancelable) e.preventDefault();
    }, { passive: false });
    document.addEventListener("touchend", function (e) {
      if (!touch || e.changedTouches.length !== 1) return;
      var dx = sideways(e.changedTouches[0]);
      touch = null;
      if (Math.abs(dx) >= 60) go(dx > 0 ? "Prior" : "Next");
    }, { passive: true });
  }
  // A page without an icon of its own gets an empty one, so that the browser does not ask
  // the server for one that is not there.
  if (document.head && !document.querySelector('link[rel~="icon"]')) {
    var icon = document.createElement("link");
    icon.rel = "icon";
    icon.href = "data:,";
    document.head.appendChild(icon);
  }
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", addPictureKeys);
  else addPictureKeys();

  return { centerElem: centerElem, scriptFolder: scriptFolder, navTarget: navTarget };
})();
