# Shared by the set-up scripts: installs the Debian packages the build needs, skipping those
# already installed, so a fresh Debian 12 machine (as root) needs nothing else.
set -euo pipefail

levyline_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# fonts-liberation2 gives the printed payslips' "Arial" a face of the same widths.
levyline_packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev
    libqt6sql6-sqlite libx11-dev fonts-liberation2)

install_packages() {
    local missing=()
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null |
            grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

jobs() { nproc 2>/dev/null || echo 2; }
