#!/usr/bin/env bash
# Installs the build into a temporary root as the package would (prefix /usr) and checks what a
# desktop needs: every file in its place, the launcher, AppStream and MIME data valid for the
# desktop's own tools, the programs' versions from the project version, the help pages where the
# installed program looks for them.
# Usage: check_install.sh BUILD_DIR PROJECT_VERSION
set -euo pipefail
build=$1
version=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export ASAN_OPTIONS=detect_leaks=0 # a sanitizer build's leak report would spoil --version

DESTDIR=$root cmake --install "$build" --prefix /usr > /dev/null
usr=$root/usr

for f in bin/kelvo bin/kelvo-cli \
         share/kelvo/help/index.html share/kelvo/help/hakemisto.html share/kelvo/help/style.css \
         share/applications/fi.kelvo.Kelvo.desktop share/metainfo/fi.kelvo.Kelvo.metainfo.xml \
         share/mime/packages/fi.kelvo.Kelvo.xml \
         share/icons/hicolor/scalable/apps/fi.kelvo.Kelvo.svg \
         share/icons/hicolor/48x48/apps/fi.kelvo.Kelvo.png \
         share/icons/hicolor/256x256/apps/fi.kelvo.Kelvo.png \
         share/man/man1/kelvo.1.gz share/man/man1/kelvo-cli.1.gz \
         share/doc/kelvo/copyright share/doc/kelvo/changelog.gz; do
  [ -s "$usr/$f" ] || fail "$f is not installed"
done
# The help lies where the installed program looks for it: beside bin/, in ../share/kelvo/help.
[ "$(cd "$usr/bin/../share/kelvo/help" && pwd)" = "$usr/share/kelvo/help" ] || fail "help is not at bin/../share/kelvo/help"

# The PNG icons have the size their folder says.
for size in 48 256; do
  info=$(file "$usr/share/icons/hicolor/${size}x${size}/apps/fi.kelvo.Kelvo.png")
  [[ $info == *"PNG image data, $size x $size"* ]] || fail "the $size px icon is: $info"
done

desktop-file-validate "$usr/share/applications/fi.kelvo.Kelvo.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/fi.kelvo.Kelvo.metainfo.xml" > /dev/null \
  || { appstreamcli validate --no-net "$usr/share/metainfo/fi.kelvo.Kelvo.metainfo.xml"; fail "appstreamcli validate"; }
grep -q "<release version=\"$version\"" "$usr/share/metainfo/fi.kelvo.Kelvo.metainfo.xml" \
  || fail "the AppStream release is not $version"

# The desktop's MIME database takes the collection-file types, and the launcher opens them.
update-mime-database "$usr/share/mime" > /dev/null 2>&1 || fail "update-mime-database"
for ext in t09 t19; do
  grep -q "^50:application/x-kelvo-$ext:\*\.$ext$" "$usr/share/mime/globs2" || fail "no MIME type for *.$ext"
  grep -q "^application/x-kelvo-$ext:fi.kelvo.Kelvo$" "$usr/share/mime/icons" || fail "*.$ext has not the program's icon"
  grep -q "application/x-kelvo-$ext;" "$usr/share/applications/fi.kelvo.Kelvo.desktop" \
    || fail "the launcher does not open *.$ext"
done

# One version everywhere: the programs, the package's changelog and the manual pages.
[ "$("$usr/bin/kelvo-cli" --version)" = "kelvo-cli $version" ] || fail "kelvo-cli --version: $("$usr/bin/kelvo-cli" --version)"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/kelvo" --version)" = "kelvo $version" ] \
  || fail "kelvo --version (without a display)"
zcat "$usr/share/doc/kelvo/changelog.gz" | head -1 | grep -q "^kelvo ($version)" || fail "changelog version"
zcat "$usr/share/man/man1/kelvo-cli.1.gz" | grep -q '^\.TH KELVO-CLI "1" .*"kelvo-cli '"$version"'"' || fail "kelvo-cli.1"
zcat "$usr/share/man/man1/kelvo.1.gz" | grep -q 'default\\-folder' || fail "kelvo.1 lacks the options"
echo "install tree OK"
