# Shared set-up of ./test and ./play: install the Debian packages that are
# missing (apt-get update only then).
tt_install_packages() {
  local root="$1"
  local wanted missing=()
  wanted=$(grep -vE '^\s*(#|$)' "$root/.ci/packages")
  for pkg in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

tt_jobs() {
  nproc 2>/dev/null || echo 2
}
