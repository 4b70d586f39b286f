#!/usr/bin/env bash
# Installs the Debian packages Quillow needs that are missing (scripts/packages.txt).
#   scripts/deps.sh play   what building and playing the game needs (./play.sh)
#   scripts/deps.sh server the play set and the studio's server (PostgreSQL; ./play.sh --server)
#   scripts/deps.sh dev    all of them and the test, fuzz and format tools (./test.sh)
# It says what it will install and why before asking for sudo. Off Debian it lists the
# packages under your system's names and stops; QUILLOW_SKIP_DEPS=1 skips the check.
set -euo pipefail
cd "$(dirname "$0")/.."
SET=${1:-play}
case "$SET" in
  play | server | dev) ;;
  *) echo "scripts/deps.sh: unknown package set \"$SET\" (play, server or dev)" >&2; exit 2 ;;
esac
if [ "${QUILLOW_SKIP_DEPS:-}" = 1 ]; then exit 0; fi

# The lines of packages.txt in the chosen set: play alone, play and server, or all.
wanted() {
  grep -v '^#' scripts/packages.txt | awk -v set="$SET" 'NF && ($1 == "play" || $1 == set || set == "dev")'
}

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  . /etc/os-release 2>/dev/null || true
  distro=" ${ID:-} ${ID_LIKE:-} "
  column=0 system="your system"
  case "$distro" in
    *" fedora "* | *" rhel "* | *" centos "*) column=3 system="Fedora (dnf install)" ;;
    *" arch "*) column=4 system="Arch (pacman -S)" ;;
  esac
  {
    echo "This is not a Debian system, so scripts/deps.sh cannot install what Quillow needs."
    echo "Install these packages with your package manager, then run again with QUILLOW_SKIP_DEPS=1:"
    if [ $column -gt 0 ]; then
      printf '  %-22s %-24s %s\n' "Debian name" "$system" "needed for"
    else
      printf '  %-22s %-24s %-18s %s\n' "Debian name" "Fedora" "Arch" "needed for"
    fi
    wanted | while read -r _ deb fedora arch why; do
      if [ $column -eq 3 ]; then printf '  %-22s %-24s %s\n' "$deb" "$fedora" "$why"
      elif [ $column -eq 4 ]; then printf '  %-22s %-24s %s\n' "$deb" "$arch" "$why"
      else printf '  %-22s %-24s %-18s %s\n' "$deb" "$fedora" "$arch" "$why"
      fi
    done
    echo "(\"?\": no package of that name is known there; find the equivalent.)"
  } >&2
  exit 1
fi

missing=() reasons=()
while read -r _ deb _ _ why; do
  if ! dpkg-query -W -f='${Status}' "$deb" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$deb")
    reasons+=("$(printf '  %-22s %s' "$deb" "$why")")
  fi
done < <(wanted)
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi

echo "Quillow needs these Debian packages, which are not installed yet:"
printf '%s\n' "${reasons[@]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Install them as root (apt-get install ${missing[*]}), then run again." >&2
    exit 1
  fi
  echo "Installing them with apt-get needs administrator rights, so sudo may ask for your password."
  SUDO=(sudo)
fi
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
