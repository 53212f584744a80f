# Sanitizer settings for running the tests of a -DORVIK_SANITIZE=ON build
# (scripts/test.sh sources this; source it by hand to run ctest there):
#   . tests/sanitizers/env.sh && ctest --test-dir build-asan
# The suppressions name system libraries only, never our code.
ORVIK_SANITIZERS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$ORVIK_SANITIZERS/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$ORVIK_SANITIZERS/ubsan.supp:print_stacktrace=1:halt_on_error=1"
