#!/usr/bin/env bash
# Installs everything Velmora needs on a fresh Debian 12 machine, from Debian's packages.
# Idempotent and quick when all is there: apt is only asked when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libwxgtk3.2-dev libpugixml-dev libdxflib-dev libboost-dev nlohmann-json3-dev
  python3-ezdxf
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xfonts-base fonts-dejavu-core imagemagick openbox xdotool x11-utils
  # The GUI tests ask the X server where a window stands (libX11).
  libx11-dev
  # Glyphs of the language tables' scripts beyond what DejaVu covers: Chinese (both forms) and Arabic.
  fonts-wqy-microhei fonts-kacst-one
  locales
  # Devanagari glyphs for the Hindi texts (DejaVu already covers Greek).
  fonts-lohit-deva
  # Thai glyphs (DejaVu covers the Vietnamese letters, Cyrillic and the Latin accents).
  fonts-tlwg-garuda-ttf
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Tests check that files read and write the same under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/; s/^# *\(en_US.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
