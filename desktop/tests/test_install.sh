#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, and unpacks the Debian package
# into another folder; checks each tree (the folders beside the programs,
# relative run paths, the launchers, the desktop entries and metadata) and starts
# its Tessaly through the launcher.
set -euo pipefail
build=$1
source=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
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

# Nothing of the build tree is needed: start the installed program through its launcher.
bash "$source/app/shell/main/tests/smoke_tessaly.sh" "$root/bin/tessaly"
}

DESTDIR=$dest/installed cmake --install "$build" --prefix /usr >"$dest/install.log"
check_tree "$dest/installed/usr"

(cd "$build" && cpack -G DEB -B "$dest/package" >"$dest/cpack.log") || { cat "$dest/cpack.log"; fail "cpack failed"; }
dpkg-deb -x "$dest"/package/tessaly_*.deb "$dest/unpacked"
check_tree "$dest/unpacked/usr"
