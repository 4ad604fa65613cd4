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
  return { centerElem: centerElem, scriptFolder: scriptFolder };
})();
