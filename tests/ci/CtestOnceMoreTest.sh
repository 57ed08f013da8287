#!/usr/bin/env bash
# Tests tt_ctest_once_more (.ci/common.sh), the second chance ./test gives a
# sanitized test that fails once, on a small CTest project of shell commands.
#
#   CtestOnceMoreTest.sh COMMON_SH CASE
#
# Each case writes a CTestTestfile.cmake into a new folder, runs the function
# there as ./test does and checks its status and the names it forgives.
set -euo pipefail
common="$1"
case_name="$2"
. "$common"

work=$(mktemp -d "${TMPDIR:-/tmp}/ctest-once-more.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export TT_FLAKY_LIST="$work/flaky.txt"
: >"$TT_FLAKY_LIST"

fail() {
  echo "FAILED: $*"
  echo "-- forgiven: [$(tr '\n' ' ' <"$TT_FLAKY_LIST")]"
  exit 1
}

# A test that fails while the file MARK exists, and removes it as it fails:
# it fails on the first run only.
fails_once() {
  echo "add_test($1 /bin/sh -c \"if [ -e '$work/$1.mark' ]; then rm '$work/$1.mark'; exit 1; fi\")"
  touch "$work/$1.mark"
}

# Runs the function as ./test does, in a subshell that stops at an error,
# with ctest's output on stderr. Prints its status.
run() {
  local status
  set +e
  (
    set -e
    tt_ctest_once_more --output-on-failure
  ) >&2
  status=$?
  set -e
  echo "$status"
}

case "$case_name" in
  AReadErrorAfterAnEarlierRunsListFailsTheRun)
    # An earlier run in this folder failed ok.b once and left its list. This
    # run cannot read its tests the first time (as when listing a test
    # program times out on a busy machine), and reads them again after.
    mkdir -p Testing/Temporary
    echo "2:ok.b" >Testing/Temporary/LastTestsFailed.log
    touch "$work/unreadable.mark"
    cat >CTestTestfile.cmake <<EOF
add_test(ok.a /bin/true)
add_test(ok.b /bin/true)
if(EXISTS "$work/unreadable.mark")
  file(REMOVE "$work/unreadable.mark")
  message(FATAL_ERROR "Error running test executable: Process terminated due to timeout")
endif()
EOF
    status=$(run)
    [ "$status" -ne 0 ] || fail "a run whose tests never ran passed"
    [ ! -s "$TT_FLAKY_LIST" ] || fail "the earlier run's list was forgiven"
    ;;
  ATestThatFailsOnceThenPassesIsForgivenAndNamed)
    {
      echo "add_test(ok.a /bin/true)"
      fails_once flaky.a
    } >CTestTestfile.cmake
    status=$(run)
    [ "$status" -eq 0 ] || fail "a test that passed the second time failed the run"
    grep -qw "flaky.a" "$TT_FLAKY_LIST" || fail "the forgiven test is not named"
    ! grep -qw "ok.a" "$TT_FLAKY_LIST" || fail "a test that passed at once is named"
    ;;
  ATestThatFailsTwiceFailsTheRun)
    {
      echo "add_test(ok.a /bin/true)"
      echo "add_test(broken.a /bin/false)"
      fails_once flaky.a
    } >CTestTestfile.cmake
    status=$(run)
    [ "$status" -ne 0 ] || fail "a test that failed twice passed the run"
    [ ! -s "$TT_FLAKY_LIST" ] || fail "a failed run forgave a test"
    ;;
  *)
    echo "unknown case: $case_name"
    exit 2
    ;;
esac
echo "passed: $case_name"
