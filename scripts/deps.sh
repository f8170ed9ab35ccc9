# Sourced by run and test: installs what the build needs when it is missing.
montavio_need_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

MONTAVIO_BUILD_PACKAGES=(build-essential cmake qtbase5-dev qtbase5-dev-tools qtscript5-dev
    qttools5-dev qttools5-dev-tools libqt5svg5-dev qt5-image-formats-plugins
    desktop-file-utils)

# What only the tests use: pdftoppm rasterises printed pages; the drags run
# on X11 under Xvfb.
MONTAVIO_TEST_PACKAGES=(poppler-utils xvfb xauth)
