#!/bin/bash
# The Debian package from end to end, as a player's machine sees it:
#   deb.sh SOURCE DEB_OUT WORK
# builds the package with scripts/make-deb into DEB_OUT (or takes the one that
# QUOLIS_DEB names), installs it with apt, lets a throw-away normal user start
# `quolis` headless twice, checks that what the game wrote is in that user's
# ~/.local/share/quolis and nowhere else, that every installed file is as the
# package shipped it, then purges the package and checks none of its files is
# left. Needs root (apt, a user); skipped (77) without it, except under CI.
# Safe to run twice: a user or an install left by a run that died is removed
# first, and a quolis package that this test did not install is never touched.
set -u
SOURCE=$1
DEB_OUT=$2
WORK=$3
USER_NAME=quolise2e
# The test's own install, marked beside its work folder (which is laid anew).
MARK=$WORK.installed-by-test
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
    [ -z "${CI:-}" ] || fail "the package test must run as root under CI"
    echo "skipped: installing a package and adding a user need root"
    exit 77
fi

# One run at a time on a machine (work trees share apt and the user).
exec 9> /run/lock/quolis-deb-e2e.lock
flock 9

export DEBIAN_FRONTEND=noninteractive
APT=(apt-get -y -q -o DPkg::Lock::Timeout=600)

remove_user() {
    if id "$USER_NAME" > /dev/null 2>&1; then
        pkill -KILL -u "$USER_NAME" 2> /dev/null
        userdel --remove "$USER_NAME" 2> /dev/null || userdel "$USER_NAME" || return 1
    fi
    return 0
}
installed() { dpkg-query -W -f='${db:Status-Abbrev}' quolis 2> /dev/null | grep -q '^.i'; }
cleanup() {
    remove_user
    if [ -e "$MARK" ]; then
        "${APT[@]}" remove --purge quolis > /dev/null 2>&1
        installed || rm -f "$MARK"
    fi
}
trap cleanup EXIT

# Leftovers of a run that died.
remove_user || fail "cannot remove the user $USER_NAME left by an earlier run"
if installed; then
    [ -e "$MARK" ] || { echo "skipped: a quolis package that this test did not install is present"; \
                        trap - EXIT; exit 77; }
    "${APT[@]}" remove --purge quolis > /dev/null || fail "cannot remove the earlier test's install"
fi
rm -f "$MARK"
rm -rf "$WORK" && mkdir -p "$WORK" || fail "scratch folder"

version=$(sed -n 's/^project(quolis VERSION \([0-9][0-9.]*\).*/\1/p' "$SOURCE/CMakeLists.txt")
arch=$(dpkg-architecture -qDEB_HOST_ARCH 2> /dev/null || dpkg --print-architecture)
if [ -n "${QUOLIS_DEB:-}" ]; then
    deb=$QUOLIS_DEB
else
    bash "$SOURCE/scripts/make-deb" "$DEB_OUT" 2 > "$WORK/make-deb.txt" 2>&1 || \
        { tail -n 40 "$WORK/make-deb.txt" >&2; fail "make-deb"; }
    deb=$DEB_OUT/quolis_${version}_$arch.deb
fi
[ -s "$deb" ] || fail "no package $deb"
# The package as built: name, version from CMakeLists.txt, this machine's
# architecture, and the run-time needs beside the shared libraries.
[ "$(dpkg-deb -f "$deb" Package)" = quolis ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version), not $version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "architecture"
depends=$(dpkg-deb -f "$deb" Depends)
for need in libsdl2-2.0-0 fonts-ipafont-gothic fonts-liberation timgm6mb-soundfont; do
    echo "$depends" | grep -q "$need" || fail "Depends lacks $need: $depends"
done

# apt reads a local package from a folder its sandbox user may enter.
cp "$deb" "$WORK/" && chmod 755 "$WORK" && chmod 644 "$WORK/$(basename "$deb")"
touch "$MARK"
(cd "$WORK" && "${APT[@]}" install "./$(basename "$deb")") > "$WORK/apt-install.txt" 2>&1 || \
    { cat "$WORK/apt-install.txt" >&2; fail "apt-get install"; }
installed || fail "not installed after apt-get install"
dpkg-query -L quolis | sort > "$WORK/files.txt"
for f in /usr/games/quolis /usr/bin/datpack /usr/share/quolis/GameData/Data/Data.Dat /usr/share/quolis/GameData/Save/InitE.Dat \
         /usr/share/quolis/GameData/Ini/UserE.ini /usr/share/applications/org.quolis.Quolis.desktop \
         /usr/share/metainfo/org.quolis.Quolis.metainfo.xml /usr/share/man/man6/quolis.6.gz \
         /usr/share/icons/hicolor/256x256/apps/org.quolis.Quolis.png /usr/share/doc/quolis/copyright; do
    grep -qx "$f" "$WORK/files.txt" || fail "the package does not hold $f"
    [ -s "$f" ] || fail "$f is not installed"
done
# Nothing but the package's own files under its data folder.
find /usr/share/quolis -type f | sort > "$WORK/data-files.txt"
find /usr/share/quolis -printf '%p %s %m %T@\n' | sort > "$WORK/data-tree.txt"
extra=$(comm -23 "$WORK/data-files.txt" "$WORK/files.txt")
[ -z "$extra" ] || fail "files under /usr/share/quolis that the package does not list: $extra"
/usr/games/quolis --version | grep -qx "quolis $version" || fail "quolis --version: $(/usr/games/quolis --version)"

# A normal user with a fresh home plays: the logo and the title, then a
# second start straight to the title (it read the User.ini it wrote).
useradd --create-home --shell /bin/sh "$USER_NAME" || fail "useradd"
home=$(getent passwd "$USER_NAME" | cut -d: -f6)
[ -d "$home" ] || fail "no home folder for $USER_NAME"
touch "$WORK/stamp"
sleep 1
play() { # name, options
    local name=$1
    shift
    (cd "$home" && runuser -u "$USER_NAME" -- env -i HOME="$home" USER="$USER_NAME" \
        PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games LANG=C.UTF-8 \
        quolis --headless --fixed-step "$@") > "$WORK/$name.out" 2> "$WORK/$name.err"
}
play first --frames 400 || { cat "$WORK/first.err" >&2; fail "quolis did not run for $USER_NAME"; }
grep -q 'ended in scene 1 ' "$WORK/first.out" || { cat "$WORK/first.out" >&2; fail "no title"; }
play second --frames 3 || { cat "$WORK/second.err" >&2; fail "second start"; }
grep -q 'ended in scene 1 ' "$WORK/second.out" || { cat "$WORK/second.out" >&2; fail "not the title"; }

# What the game wrote: its settings in ~/.local/share/quolis, owned by the
# player, and nothing anywhere else in the home folder (but Mesa's shader
# cache, which the OpenGL driver keeps in ~/.cache).
user_dir=$home/.local/share/quolis
[ -s "$user_dir/Ini/UserE.ini" ] || fail "no User.ini in $user_dir: $(find "$home" -type f)"
[ "$(stat -c %U "$user_dir/Ini/UserE.ini")" = "$USER_NAME" ] || fail "User.ini is not the player's"
datpack decode-file "$user_dir/Ini/UserE.ini" | tr '\n' ' ' | grep -q '^FirstPlay 0 ' || \
    fail "the player's User.ini does not say FirstPlay 0"
elsewhere=$(find "$home" -newer "$WORK/stamp" -type f ! -path "$user_dir/*" \
    ! -path "$home/.cache/mesa_shader_cache/*")
[ -z "$elsewhere" ] || fail "the game wrote outside $user_dir: $elsewhere"

# Every installed file is as the package shipped it, and none was added.
dpkg --verify quolis > "$WORK/verify.txt" 2>&1 || { cat "$WORK/verify.txt" >&2; fail "dpkg --verify"; }
[ ! -s "$WORK/verify.txt" ] || { cat "$WORK/verify.txt" >&2; fail "installed files changed"; }
find /usr/share/quolis -printf '%p %s %m %T@\n' | sort > "$WORK/data-tree-after.txt"
cmp -s "$WORK/data-tree.txt" "$WORK/data-tree-after.txt" || \
    fail "the game changed /usr/share/quolis: $(diff "$WORK/data-tree.txt" "$WORK/data-tree-after.txt")"

# The user goes first (a package's purge never touches a home folder).
remove_user || fail "userdel"
"${APT[@]}" remove --purge quolis > "$WORK/apt-remove.txt" 2>&1 || \
    { cat "$WORK/apt-remove.txt" >&2; fail "apt-get remove --purge"; }
# Purged, not merely removed: dpkg keeps no record of it (not even "rc").
status=$(dpkg-query -W -f='${db:Status-Abbrev}' quolis 2> /dev/null)
case $status in "" | "un"*) ;; *) fail "dpkg still knows quolis after the purge: '$status'" ;; esac
rm -f "$MARK"
left=""
while read -r f; do
    [ -f "$f" ] || [ -L "$f" ] && left="$left $f"
done < "$WORK/files.txt"
[ -z "$left" ] || fail "left after the purge:$left"
[ ! -e /usr/share/quolis ] || fail "/usr/share/quolis left after the purge"
echo "ok"
