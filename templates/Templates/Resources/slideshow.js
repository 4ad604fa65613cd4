// The slide-show viewer. The page's generated script block fills g_album with one
// Photo per picture and may set the g_ variables below; the viewer starts once the
// page has loaded.
var imgDesc = "";
var g_textAreaHeight = 60;
var g_bViewIsLockable = false;
var g_bZoomIsLockable = false;
var g_bUseIETransitions = false;
var g_bLockBestFit = true;
var g_bAddBorderToText = false;
var g_loop_interval = 5000;
var g_HomePageURL = "";
var g_imagePath = "";
var g_imagePathLarge = "";
var g_album = null;
var g_Transitions = null;

// One slide: file name (URL-encoded), list text and description (HTML), width and height.
function Photo(file, listText, desc, width, height) {
  this.file = String(file);
  this.listText = String(listText);
  this.desc = String(desc);
  this.width = parseInt(width, 10) || 0;
  this.height = parseInt(height, 10) || 0;
}

function Album() { this.photos = []; }
Album.prototype.add = function (photo) { this.photos.push(photo); };
Album.prototype.count = function () { return this.photos.length; };

// The project's transitions, as the old filter texts; played in turn.
function Transitions() { this.items = []; }
Transitions.prototype.add = function (filter) { this.items.push(String(filter)); };
Transitions.prototype.count = function () { return this.items.length; };

var ssViewer = (function () {
  "use strict";
  var photos = [], pos = 0, timer = null, playing = false, turn = 0, running = null, runningEnds = 0;
  var bar, stage, text, list, count, playBtn, fitBox, intervalBox, current = null;
  var bFit = true, bScroll = true, resumeAfterViewer = false;

  function el(tag, cls, html) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (html) e.innerHTML = html;
    return e;
  }
  function button(label, title, fn) {
    var b = el("button"); b.type = "button"; b.textContent = label; b.title = title;
    b.setAttribute("aria-label", title);
    b.addEventListener("click", fn); bar.appendChild(b); return b;
  }

  // The picture's name: its title as the description starts with it, else its list text.
  function titleOf(photo) {
    var probe = el("div", "", photo.desc.split("&nbsp;&nbsp;")[0]);
    var t = photo.desc.indexOf("&nbsp;&nbsp;") >= 0 ? probe.textContent : "";
    if (!t) { probe.innerHTML = photo.listText; t = probe.textContent; }
    return t.replace(/\s+/g, " ").replace(/:\s*$/, "").trim();
  }

  function canEnlarge() { return typeof pageViewer !== "undefined" && !!g_imagePathLarge; }
  // Shows the large picture over the show, which waits while the viewer is open.
  function enlarge(photo, opener) {
    resumeAfterViewer = playing;
    setPlaying(false);
    pageViewer.show(pageViewer.parse(g_imagePathLarge + photo.file).url, bScroll, {
      title: titleOf(photo), opener: opener,
      onClose: function () { if (resumeAfterViewer) setPlaying(true); resumeAfterViewer = false; }
    });
  }

  function layerFor(photo) {
    var layer = el("div", "ss-layer");
    var img = el("img");
    img.alt = titleOf(photo);
    img.src = g_imagePath + photo.file;
    var size = ssViewMetrics.fitSize(photo.width, photo.height, ssViewMetrics.stageSize(bar), bFit);
    img.width = size.width; img.height = size.height;
    var pic = img;
    if (canEnlarge()) {
      // A link, so that the picture can be reached and opened with the keyboard too.
      pic = el("a");
      pic.href = pageViewer.parse(g_imagePathLarge + photo.file).url;
      pic.title = "Enlarge";
      pic.appendChild(img);
      pic.addEventListener("click", function (e) { e.preventDefault(); enlarge(photo, pic); });
    }
    pic.classList.add("ss-pic");
    layer.appendChild(pic);
    return layer;
  }

  // Ends a running transition at once: the incoming picture stands alone.
  function finishTransition() {
    if (!running) return;
    var next = running;
    running = null;
    stage.querySelectorAll(".ss-layer").forEach(function (l) { if (l !== next) l.remove(); });
    next.getAnimations({ subtree: true }).forEach(function (a) { a.cancel(); });
    next.style.visibility = ""; next.style.transform = ""; next.style.clipPath = ""; next.style.opacity = "";
  }

  function layout() {
    var s = ssViewMetrics.stageSize(bar);
    stage.style.width = s.width + "px";
    stage.style.height = s.height + "px";
    text.style.maxHeight = Math.max(ssViewMetrics.reservedText(), 24) + "px";
    if (current && photos[pos]) {
      var img = current.querySelector("img"), size = ssViewMetrics.fitSize(photos[pos].width, photos[pos].height, s, bFit);
      img.width = size.width; img.height = size.height;
    }
  }

  function show(n, bAnimate) {
    if (!photos.length) return;
    finishTransition();
    pos = (n + photos.length) % photos.length;
    var photo = photos[pos];
    var next = layerFor(photo);
    var prev = current;
    stage.appendChild(next);
    current = next;
    text.innerHTML = photo.desc;
    list.selectedIndex = pos;
    count.textContent = (pos + 1) + " / " + photos.length;
    var trans = g_Transitions && g_Transitions.count() ? g_Transitions.items[turn++ % g_Transitions.count()] : "";
    if (prev && bAnimate && g_bUseIETransitions && trans && typeof Element.prototype.animate === "function") {
      running = next;
      runningEnds = Date.now() + ssTransitions.parse(trans).duration;
      // A transition that cannot finish (a hidden tab, no animation frames) still ends.
      var limit = ssTransitions.parse(trans).duration + 500;
      var ends = new Promise(function (resolve) { setTimeout(resolve, limit); });
      var played;
      try { played = ssTransitions.play(trans, stage, prev, next); } catch (e) { played = Promise.resolve(); }
      Promise.race([played, ends]).catch(function () {}).then(function () {
        if (running === next) finishTransition();
      });
    } else if (prev) {
      prev.remove();
    }
  }

  // The next picture comes once the current one has stood for the interval after its transition.
  function schedule() {
    clearTimeout(timer);
    var wait = interval() + (running ? Math.max(0, runningEnds - Date.now()) : 0);
    if (playing) timer = setTimeout(function () { show(pos + 1, true); schedule(); }, wait);
  }
  function interval() {
    var s = parseFloat(intervalBox.value);
    return (isNaN(s) || s < 1 ? 1 : s) * 1000;
  }
  function setPlaying(b) {
    playing = b;
    playBtn.textContent = b ? "\u275a\u275a" : "\u25b6";
    playBtn.title = b ? "Pause" : "Play";
    playBtn.setAttribute("aria-label", playBtn.title);
    schedule();
  }
  function step(d) { show(pos + d, true); schedule(); }

  function start() {
    var root = document.getElementById("slideshow");
    if (!root) return;
    photos = g_album ? g_album.photos : [];
    bFit = g_bLockBestFit !== false;
    // "?NoScrollBars": a large picture is panned by dragging instead of with scroll bars.
    bScroll = !/(^|&)noscrollbars(=|&|$)/i.test(window.location.search.slice(1));
    root.innerHTML = "";
    bar = el("div", "ss-bar");
    stage = el("div", "ss-stage");
    text = el("div", "ss-text" + (g_bAddBorderToText ? " boxed" : ""));
    root.appendChild(bar); root.appendChild(stage); root.appendChild(text);

    if (g_HomePageURL) {
      var home = el("a"); home.href = g_HomePageURL; home.textContent = "Home"; home.title = "Home";
      bar.appendChild(home);
    }
    button("|\u25c0", "First", function () { show(0, true); schedule(); });
    button("\u25c0", "Previous", function () { step(-1); });
    playBtn = button("\u25b6", "Play", function () { setPlaying(!playing); });
    button("\u25b6\u25b6", "Next", function () { step(1); });
    button("\u25b6|", "Last", function () { show(photos.length - 1, true); schedule(); });

    var lab = el("label"); lab.textContent = "Seconds ";
    intervalBox = el("input"); intervalBox.type = "number"; intervalBox.min = "1"; intervalBox.step = "1";
    var ms = parseInt(g_loop_interval, 10);
    intervalBox.value = String(isNaN(ms) || ms < 1000 ? 5 : Math.round(ms / 1000));
    intervalBox.addEventListener("change", schedule);
    lab.appendChild(intervalBox); bar.appendChild(lab);

    if (g_bViewIsLockable || g_bZoomIsLockable) {
      var fl = el("label"); fitBox = el("input"); fitBox.type = "checkbox"; fitBox.checked = bFit;
      fitBox.addEventListener("change", function () { bFit = fitBox.checked; layout(); });
      fl.appendChild(fitBox); fl.appendChild(document.createTextNode(" Fit to window")); bar.appendChild(fl);
    }

    list = el("select", "ss-list");
    list.setAttribute("aria-label", "Pictures");
    photos.forEach(function (p, i) {
      var o = el("option", "", p.listText); o.value = String(i); list.appendChild(o);
    });
    list.addEventListener("change", function () { show(list.selectedIndex, true); schedule(); });
    bar.appendChild(list);
    count = el("span", "ss-count"); bar.appendChild(count);

    document.addEventListener("keydown", function (e) {
      if (e.defaultPrevented || e.altKey || e.ctrlKey || e.metaKey) return;
      var tag = e.target && e.target.tagName;
      if (tag === "INPUT" || tag === "SELECT" || tag === "TEXTAREA") return;
      if (e.key === "ArrowRight") { e.preventDefault(); step(1); }
      else if (e.key === "ArrowLeft") { e.preventDefault(); step(-1); }
      // Space on a focused button presses that button.
      else if (e.key === " " && tag !== "BUTTON") { e.preventDefault(); setPlaying(!playing); }
    });
    window.addEventListener("resize", layout);
    layout();
    if (photos.length) { show(0, false); setPlaying(true); }
    else { count.textContent = "No pictures"; }
  }

  return {
    start: start,
    next: function () { step(1); },
    prior: function () { step(-1); },
    play: function () { setPlaying(true); },
    pause: function () { setPlaying(false); },
    position: function () { return pos; },
    isBusy: function () { return running !== null; }
  };
})();

document.addEventListener("DOMContentLoaded", function () { ssViewer.start(); });
