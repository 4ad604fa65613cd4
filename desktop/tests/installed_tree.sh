# The checks of an installed tree, sourced by the install and the package tests.
# They need: $build (the build tree), $source (the source tree), $site_test (the
# installed-site test program).
fail() { echo "$*"; exit 1; }

# Checks an installed tree below ROOT (a <prefix>): the programs and their libraries
# with relative run paths, the folders they read, the launchers, desktop entries,
# metadata, manual pages and documents; starts its Tessaly through the launcher and
# builds a small site with its files, which must match the build tree's.
check_tree() {
root=$1
app=$root/lib/tessaly
data=$root/share/tessaly

for f in lib/tessaly/Tessaly share/tessaly/Templates share/tessaly/help share/man/man1/tessaly.1.gz \
  share/doc/tessaly/copyright share/doc/tessaly/changelog.Debian.gz; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done
[ -n "$(ls "$app"/lib*.so 2>/dev/null)" ] || fail "no shared libraries installed"
[ ! -d "$build/bin/AutoRun" ] || [ -d "$data/AutoRun" ] || fail "not installed: share/tessaly/AutoRun"
if [ -x "$build/bin/Ombrell" ]; then
  [ -x "$app/Ombrell" ] || fail "not installed: lib/tessaly/Ombrell"
  [ -e "$root/share/man/man1/ombrell.1.gz" ] || fail "not installed: share/man/man1/ombrell.1.gz"
fi
# Only the programs and their libraries lie in lib/tessaly; what they read lies in
# share/tessaly, as the build tree has it beside the programs.
others=$(find "$app" -mindepth 1 ! -name 'lib*.so' ! -name Tessaly ! -name Ombrell)
[ -z "$others" ] || fail "not a program or library, in lib/tessaly: $others"
for folder in Templates help AutoRun; do
  [ ! -d "$build/bin/$folder" ] || diff -r "$build/bin/$folder" "$data/$folder" || fail "share/tessaly/$folder differs"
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
  # The windows' class is the program's name, which pairs them with the entry.
  grep -qx "StartupWMClass=$p" "$entry" || fail "desktop entry for $p does not name the windows' class $p"
  [ -f "$root/share/icons/hicolor/scalable/apps/org.tessaly.$p.svg" ] || fail "no icon for $p"
done
grep -q '^Exec=ombrell %f$' "$root/share/applications/org.tessaly.Ombrell.desktop" 2>/dev/null ||
  [ ! -e "$app/Ombrell" ] || fail "Ombrell's entry does not pass the project file"
appstreamcli validate --no-net "$root/share/metainfo/org.tessaly.Tessaly.metainfo.xml" || fail "AppStream metadata is not valid"

# Nothing of the build tree is needed: start the installed program through its
# launcher, and build a site with its folders. Both only read the installed folders,
# as a user who may not write there: they are left as they were.
listing() { find "$app" "$data" -printf '%p %s %T@\n' | sort; }
before=$(listing)
chmod -R a-w "$app" "$data"
bash "$source/app/mainwindow/tests/smoke_tessaly.sh" "$root/bin/tessaly"
[ ! -e "$app/Ombrell" ] || stays_up "$root/bin/ombrell" || fail "the installed Ombrell did not stay up"
build_site "$app" || fail "the installed program's files do not build the build tree's site"
chmod -R u+w "$app" "$data"
[ "$(listing)" = "$before" ] || fail "something was written below lib/tessaly or share/tessaly"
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

# The site test (in a private home of its own) with the given installed program folder.
build_site() {
  local out
  out=$(TESSALY_INSTALLED_FOLDER=$1 "$site_test" 2>&1) || { echo "$out"; return 1; }
}
