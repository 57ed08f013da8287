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

# Runs ctest in the current build folder with the given arguments. The tests
# that fail run once more on their own: any that fails again fails the run;
# any that now passes is written to the file named by TT_FLAKY_LIST, for the
# end of the run to name (its first output stays in the log above). On a
# loaded machine a sanitized test process now and then fails outside its test,
# as when the leak check's stop of the whole process at exit fails; a second
# failure in a row is taken as the test's own.
# Only failed tests are forgiven. CTest lists them in LastTestsFailed.log, and
# writes that file only when a test fails: a list left by an earlier run is
# removed first, and a ctest that fails without listing a failed test (an
# error reading the tests, such as a test program whose listing timed out)
# fails the run, since the tests it would have run never ran.
tt_ctest_once_more() {
  local list=Testing/Temporary/LastTestsFailed.log
  rm -f "$list"
  if ctest "$@"; then
    return 0
  fi
  if [ ! -s "$list" ]; then
    echo "== ctest failed without naming a failed test (its tests could not all be read): the run fails"
    return 1
  fi
  local failed
  failed=$(cut -d: -f2 "$list" | tr '\n' ' ')
  echo "== the failed tests once more, on their own: $failed"
  ctest "$@" --rerun-failed || return 1
  echo "$failed" >>"${TT_FLAKY_LIST:-/dev/null}"
}
