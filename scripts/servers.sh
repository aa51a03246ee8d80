# The set-up shared by scripts/test and scripts/bench (sourced, not run):
# the build, the run's own temporary folder and its throwaway database server.
# Expects ROOT (the project) to be set.

# quorvel_configure BUILD: configures BUILD as the tests and benchmarks
# want it (warnings are errors).
quorvel_configure() {
  mkdir -p "$1"
  cmake -S "$ROOT" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVEL_UNITY_BUILD="${QUORVEL_UNITY_BUILD:-ON}" -DQUORVEL_WERROR=ON >/dev/null
}

# quorvel_build BUILD JOBS [TARGET...]: configures BUILD and builds the
# targets (all of them without any). Runs of one build folder take turns to
# build it.
quorvel_build() {
  local build=$1 jobs=$2
  shift 2
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  mkdir -p "$build"
  (
    flock 9
    quorvel_configure "$build"
    cmake --build "$build" -j "$jobs" "${targets[@]}"
  ) 9>"$build/.quorvel-build.lock"
}

# quorvel_run_tmp PREFIX: everything the run makes lives in its own
# temporary folder (RUN_TMP, also TMPDIR for what the run starts).
quorvel_run_tmp() {
  RUN_TMP=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  export TMPDIR=$RUN_TMP
}

quorvel_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# quorvel_start_db: a throwaway database server in RUN_TMP/db, on the port
# QUORVEL_TEST_DB_PORT names or else a free one; its port and password are
# exported as QUORVEL_DB_PORT and QUORVEL_DB_PASSWORD, which the test and
# benchmark programs read. A port found free may be taken before the server
# binds it: another one is tried then, unless the port was given. Returns 1
# when no server started.
quorvel_start_db() {
  export QUORVEL_DB_PORT
  export QUORVEL_DB_PASSWORD=${QUORVEL_DB_PASSWORD:-739251wfy}
  export QUORVEL_DB_DIR=$RUN_TMP/db
  export QUORVEL_DB_DEMO=0  # each program makes its own database
  local try
  for try in 1 2 3 4 5; do
    QUORVEL_DB_PORT=${QUORVEL_TEST_DB_PORT:-$(quorvel_free_port)}
    if "$ROOT/scripts/db" start; then return 0; fi
    "$ROOT/scripts/db" stop >/dev/null 2>&1 || true
    if [ -n "${QUORVEL_TEST_DB_PORT:-}" ]; then return 1; fi
  done
  return 1
}

quorvel_stop_db() {
  "$ROOT/scripts/db" stop >/dev/null 2>&1 || true
}
