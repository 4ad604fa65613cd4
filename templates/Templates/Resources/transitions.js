// The slide-show transitions: each old filter text ("progid:DXImageTransform.Microsoft.Fade(...)")
// played as an equivalent CSS effect; an unknown filter fades.
var ssTransitions = (function () {
  "use strict";

  // Reads an old filter text into a name and lower-case parameters.
  function parse(filter) {
    var s = String(filter || "");
    var m = /DXImageTransform\.Microsoft\.(\w+)\s*(?:\(([^)]*)\))?/i.exec(s);
    var name, args = "";
    if (m) { name = m[1].toLowerCase(); args = m[2] || ""; }
    else {
      m = /(revealtrans|blendtrans)\s*(?:\(([^)]*)\))?/i.exec(s);
      name = m ? m[1].toLowerCase() : "fade";
      args = m ? (m[2] || "") : "";
    }
    var params = {};
    args.split(",").forEach(function (kv) {
      var i = kv.indexOf("=");
      if (i > 0) params[kv.slice(0, i).trim().toLowerCase()] = kv.slice(i + 1).trim().replace(/^['"]|['"]$/g, "").toLowerCase();
    });
    if (name === "revealtrans") {
      // The numbered transitions of the older filter.
      var kinds = ["iris-in-square", "iris-out-square", "iris-in", "iris-out", "blinds-up", "blinds-down",
                   "blinds-right", "blinds-left", "checker-right", "checker-down", "fade", "fade", "wipe-up",
                   "wipe-down", "wipe-right", "wipe-left", "barn-in-v", "barn-out-v", "barn-in-h", "barn-out-h",
                   "strips", "strips", "strips", "strips", "bars-h", "bars-v"];
      var n = parseInt(params.transition, 10);
      name = kinds[n] || "fade";
    } else if (name === "blendtrans") {
      name = "fade";
    }
    var d = parseFloat(params.duration);
    return { name: name, params: params, duration: (isNaN(d) || d <= 0 ? 1 : Math.min(d, 10)) * 1000 };
  }

  function animate(el, frames, ms, delay) {
    return el.animate(frames, { duration: ms, delay: delay || 0, easing: "ease-in-out", fill: "both" }).finished;
  }
  function inset(t, r, b, l) { return "inset(" + t + "% " + r + "% " + b + "% " + l + "%)"; }
  function clip(el, from, to, ms, delay) {
    return animate(el, [{ clipPath: from }, { clipPath: to }], ms, delay);
  }

  // Copies of the incoming layer, each revealing one band or cell of it.
  function pieces(stage, layer, n) {
    var list = [];
    for (var i = 0; i < n; i++) {
      var c = layer.cloneNode(true);
      c.style.clipPath = "inset(50% 50% 50% 50%)";
      c.inert = true; // a copy for the eye only
      c.setAttribute("aria-hidden", "true");
      stage.appendChild(c);
      list.push(c);
    }
    layer.style.visibility = "hidden";
    return list;
  }
  function bands(stage, layer, n, vertical, ms, order) {
    var list = pieces(stage, layer, n), jobs = [];
    var size = 100 / n;
    list.forEach(function (c, i) {
      var a = i * size, b = 100 - (i + 1) * size;
      var from = vertical ? inset(0, b + size, 0, a) : inset(a, 0, b + size, 0);
      var to = vertical ? inset(0, b, 0, a) : inset(a, 0, b, 0);
      var delay = order ? order(i) * ms / 2 : 0;
      jobs.push(clip(c, from, to, order ? ms / 2 : ms, delay));
    });
    return Promise.all(jobs).then(function () {
      list.forEach(function (c) { c.remove(); });
      layer.style.visibility = "";
    });
  }
  function cells(stage, layer, nx, ny, ms, order) {
    var list = pieces(stage, layer, nx * ny), jobs = [];
    var w = 100 / nx, h = 100 / ny;
    list.forEach(function (c, k) {
      var x = k % nx, y = Math.floor(k / nx);
      var t = y * h, l = x * w, r = 100 - l - w, b = 100 - t - h;
      var from = inset(t, r + w, b, l), to = inset(t, r, b, l);
      jobs.push(clip(c, from, to, ms / 2, order(x, y, nx, ny) * ms / 2));
    });
    return Promise.all(jobs).then(function () {
      list.forEach(function (c) { c.remove(); });
      layer.style.visibility = "";
    });
  }
  function randomOrder(n) {
    var a = []; for (var i = 0; i < n; i++) a.push(i / n);
    for (var j = n - 1; j > 0; j--) { var k = Math.floor(Math.random() * (j + 1)); var x = a[j]; a[j] = a[k]; a[k] = x; }
    return function (i) { return a[i]; };
  }

  // Plays the effect of one filter text: the incoming layer `next` is above `cur`.
  function play(filter, stage, cur, next) {
    var t = parse(filter), p = t.params, ms = t.duration;
    var vertical = (p.orientation || "vertical") === "vertical";
    var name = t.name;
    var reverse = p.motion === "reverse" || p.motion === "in";
    switch (name) {
      case "barn":
      case "barn-in-v": case "barn-out-v": case "barn-in-h": case "barn-out-h": {
        if (name !== "barn") { vertical = name.slice(-1) === "v"; reverse = name.indexOf("-in-") > 0; }
        var closed = vertical ? inset(0, 50, 0, 50) : inset(50, 0, 50, 0);
        if (reverse) { // the old picture closes towards the middle
          stage.appendChild(cur);
          return clip(cur, inset(0, 0, 0, 0), closed, ms);
        }
        return clip(next, closed, inset(0, 0, 0, 0), ms);
      }
      case "blinds": case "blinds-up": case "blinds-down": case "blinds-left": case "blinds-right": {
        var dir = p.direction || (name.indexOf("-") > 0 ? name.split("-")[1] : "down");
        var n = Math.max(2, Math.min(40, parseInt(p.bands, 10) || 10));
        return bands(stage, next, n, dir === "left" || dir === "right", ms);
      }
      case "randombars": case "bars-h": case "bars-v": {
        var v = name === "bars-v" || (name === "randombars" && p.orientation === "vertical");
        return bands(stage, next, 40, v, ms, randomOrder(40));
      }
      case "checkerboard": case "checker-right": case "checker-down": {
        var down = p.direction === "down" || name === "checker-down";
        var nx = parseInt(p.squaresx, 10) || 12, ny = parseInt(p.squaresy, 10) || 10;
        return cells(stage, next, Math.min(nx, 24), Math.min(ny, 24), ms, function (x, y, cx, cy) {
          return down ? (y + (x % 2) * 0.5) / cy : (x + (y % 2) * 0.5) / cx;
        });
      }
      case "spiral": case "zigzag": {
        var sx = Math.min(parseInt(p.gridsizex, 10) || 8, 16), sy = Math.min(parseInt(p.gridsizey, 10) || 8, 16);
        return cells(stage, next, sx, sy, ms, function (x, y, cx, cy) {
          var xx = (y % 2) ? cx - 1 - x : x; return (y * cx + xx) / (cx * cy);
        });
      }
      case "wipe": case "gradientwipe": case "wipe-up": case "wipe-down": case "wipe-left": case "wipe-right": {
        var from;
        if (name.indexOf("-") > 0) {
          var d = name.split("-")[1];
          from = d === "up" ? inset(100, 0, 0, 0) : d === "down" ? inset(0, 0, 100, 0)
               : d === "left" ? inset(0, 0, 0, 100) : inset(0, 100, 0, 0);
        } else {
          var vert = p.wipestyle === "1";
          from = vert ? (reverse ? inset(100, 0, 0, 0) : inset(0, 0, 100, 0))
                      : (reverse ? inset(0, 0, 0, 100) : inset(0, 100, 0, 0));
        }
        return clip(next, from, inset(0, 0, 0, 0), ms);
      }
      case "inset":
        return clip(next, inset(0, 100, 100, 0), inset(0, 0, 0, 0), ms);
      case "strips": {
        var m = p.motion || "rightdown";
        var start = { leftdown: "polygon(100% 0, 100% 0, 100% 0, 100% 0)", leftup: "polygon(100% 100%, 100% 100%, 100% 100%, 100% 100%)",
                      rightup: "polygon(0 100%, 0 100%, 0 100%, 0 100%)" }[m] || "polygon(0 0, 0 0, 0 0, 0 0)";
        var mid = { leftdown: "polygon(100% 0, 100% 200%, -100% 0, -100% 0)", leftup: "polygon(100% 100%, 100% -100%, -100% 100%, -100% 100%)",
                    rightup: "polygon(0 100%, 0 -100%, 200% 100%, 200% 100%)" }[m] || "polygon(0 0, 0 200%, 200% 0, 200% 0)";
        return clip(next, start, mid, ms);
      }
      case "iris": case "iris-in": case "iris-out": case "iris-in-square": case "iris-out-square":
      case "radialwipe": case "wheel": {
        if (name.indexOf("iris-") === 0) { reverse = name.indexOf("-in") > 0; p.irisstyle = name.indexOf("square") > 0 ? "square" : "circle"; }
        var style = p.irisstyle || "circle";
        var small, big;
        if (style === "square" || style === "cross" || style === "plus") { small = inset(50, 50, 50, 50); big = inset(0, 0, 0, 0); }
        else if (style === "diamond" || style === "star") {
          small = "polygon(50% 50%, 50% 50%, 50% 50%, 50% 50%)"; big = "polygon(50% -50%, 150% 50%, 50% 150%, -50% 50%)";
        } else { small = "circle(0% at 50% 50%)"; big = "circle(75% at 50% 50%)"; }
        if (reverse) { stage.appendChild(cur); return clip(cur, big, small, ms); }
        return clip(next, small, big, ms);
      }
      case "slide": {
        var styleS = p.slidestyle || "slide";
        var jobs = [animate(next, [{ transform: "translateX(100%)" }, { transform: "translateX(0)" }], ms)];
        if (styleS === "push" || styleS === "swap")
          jobs.push(animate(cur, [{ transform: "translateX(0)" }, { transform: "translateX(-100%)" }], ms));
        if (styleS === "hide") {
          stage.appendChild(cur);
          return animate(cur, [{ transform: "translateX(0)" }, { transform: "translateX(-100%)" }], ms);
        }
        return Promise.all(jobs);
      }
      case "stretch":
        return animate(next, [{ transform: "scaleX(0)" }, { transform: "scaleX(1)" }], ms);
      default: // fade, dissolves, pixelate and any filter we do not know
        return animate(next, [{ opacity: 0 }, { opacity: 1 }], ms);
    }
  }
  return { parse: parse, play: play };
})();
