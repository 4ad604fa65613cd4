#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, and unpacks the Debian package
# into another folder; checks each tree (the folders beside the programs,
# relative run paths, the launchers, the desktop entries and metadata), starts
# its Tessaly through the launcher and builds a small site with its templates,
# which must match the build tree's.
#
#   test_install.sh BUILD_DIR SOURCE_DIR SITE_TEST_PROGRAM
set -euo pipefail
build=$1
source=$2
site_test=$3
dest=$(mktemp -d)
trap 'chmod -R u+w "$dest"; rm -rf "$dest"' EXIT
fail() { echo "$*"; exit 1; }

check_tree() {
root=$1
app=$root/lib/tessaly

for f in Tessaly Templates help; do
  [ -e "$app/$f" ] || fail "not installed: lib/tessaly/$f"
done
[ -n "$(ls "$app"/lib*.so 2>/dev/null)" ] || fail "no shared libraries installed"
[ ! -d "$build/bin/AutoRun" ] || [ -d "$app/AutoRun" ] || fail "not installed: lib/tessaly/AutoRun"
[ ! -x "$build/bin/Ombrell" ] || [ -x "$app/Ombrell" ] || fail "not installed: lib/tessaly/Ombrell"
# The folders beside the programs hold what the build tree's hold.
for folder in Templates help AutoRun; do
  [ ! -d "$build/bin/$folder" ] || diff -r "$build/bin/$folder" "$app/$folder" || fail "lib/tessaly/$folder differs"
done

# Every program and library finds its libraries from the installed folder alone.
for f in "$app"/Tessaly "$app"/Ombrell "$app"/lib*.so; do
  [ -e "$f" ] || continue
  runpath=$(readelf -d "$f" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p; s/.*(RPATH).*\[\(.*\)\]/\1/p')
  [ "$runpath" = '$ORIGIN' ] || fail "$(basename "$f"): run path '$runpath', not \$ORIGIN"
  if env -u LD_LIBRARY_PATH ldd "$f" | grep -q "not found"; then
    env -u LD_LIBRARY_PATH ldd "$f" | grep "not found"; fail "$(basename "$f"): a library is missing"
  fi
done

# The launchers lead to the installed programs.
for p in Tessaly Ombrell; do
  [ -e "$app/$p" ] || continue
  launcher=$root/bin/${p,,}
  [ "$(readlink -f "$launcher")" = "$(readlink -f "$app/$p")" ] || fail "launcher ${p,,} does not lead to $p"
  entry=$root/share/applications/org.tessaly.$p.desktop
  [ -f "$entry" ] || fail "no desktop entry for $p"
  desktop-file-validate "$entry" || fail "desktop entry for $p is not valid"
  [ -f "$root/share/icons/hicolor/scalable/apps/org.tessaly.$p.svg" ] || fail "no icon for $p"
done
grep -q '^Exec=ombrell %f$' "$root/share/applications/org.tessaly.Ombrell.desktop" 2>/dev/null ||
  [ ! -e "$app/Ombrell" ] || fail "Ombrell's entry does not pass the project file"
appstreamcli validate --no-net "$root/share/metainfo/org.tessaly.Tessaly.metainfo.xml" || fail "AppStream metadata is not valid"

# Nothing of the build tree is needed: start the installed program through its
# launcher, and build a site with its folder. Both only read the installed folder,
# as a user who may not write there: it is left as it was.
listing() { find "$app" -printf '%P %s %T@\n' | sort; }
before=$(listing)
chmod -R a-w "$app"
bash "$source/app/mainwindow/tests/smoke_tessaly.sh" "$root/bin/tessaly"
[ ! -e "$app/Ombrell" ] || stays_up "$root/bin/ombrell" || fail "the installed Ombrell did not stay up"
build_site "$app" || fail "the installed program folder does not build the build tree's site"
chmod -R u+w "$app"
[ "$(listing)" = "$before" ] || fail "something was written below lib/tessaly"
}

# Starts a program offscreen in a private home: it must still run after three seconds.
stays_up() {
  (
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    mkdir -m 700 "$home/run"
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
      XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=offscreen "$1" >"$home/out.txt" 2>&1 &
    pid=$!
    sleep 3
    kill -0 "$pid" 2>/dev/null || { cat "$home/out.txt"; exit 1; }
    kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  )
}

# The site test (in a private home of its own) with the given program folder.
build_site() {
  local out
  out=$(TESSALY_INSTALLED_FOLDER=$1 "$site_test" 2>&1) || { echo "$out"; return 1; }
}

DESTDIR=$dest/installed cmake --install "$build" --prefix /usr >"$dest/install.log"
check_tree "$dest/installed/usr"

# The site test itself notices an install without one of its templates, resources
# or the disc start program.
for missing in Templates/IndexPageTmpHR.html Templates/Resources/next.png AutoRun/AutoRun.exe; do
  [ -e "$build/bin/$missing" ] || continue
  rm -rf "$dest/partial" && cp -a "$dest/installed/usr/lib/tessaly" "$dest/partial"
  rm "$dest/partial/$missing"
  if build_site "$dest/partial" >/dev/null; then fail "the site test passed without $missing"; fi
done

(cd "$build" && cpack -G DEB -B "$dest/package" >"$dest/cpack.log") || { cat "$dest/cpack.log"; fail "cpack failed"; }
dpkg-deb -x "$dest"/package/tessaly_*.deb "$dest/unpacked"
check_tree "$dest/unpacked/usr"
