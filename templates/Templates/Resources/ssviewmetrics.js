// Sizes of the slide-show view: the stage gets the window's height less the
// button bar, the space reserved for the text under the picture and that text's margins,
// so that the whole view fits the window.
var ssViewMetrics = (function () {
  "use strict";
  function reservedText() {
    var h = parseInt(typeof g_textAreaHeight === "undefined" ? 0 : g_textAreaHeight, 10);
    return isNaN(h) || h < 0 ? 0 : h;
  }
  // The stage size, never below a small minimum.
  function stageSize(bar) {
    var barH = bar ? bar.offsetHeight : 0;
    var w = document.documentElement.clientWidth;
    var h = window.innerHeight - barH - reservedText() - 34;
    return { width: Math.max(120, w), height: Math.max(120, h) };
  }
  // The size at which a picture of w x h is shown in the stage: fitted when bFit is
  // set (enlarging too), else only made smaller when it does not fit.
  function fitSize(w, h, stage, bFit) {
    w = Number(w) || stage.width; h = Number(h) || stage.height;
    var s = Math.min(stage.width / w, stage.height / h);
    if (!bFit && s > 1) s = 1;
    return { width: Math.max(1, Math.round(w * s)), height: Math.max(1, Math.round(h * s)) };
  }
  return { stageSize: stageSize, fitSize: fitSize, reservedText: reservedText };
})();
