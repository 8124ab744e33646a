#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: all of them on the
# database file, then all of them again on a throw-away PostgreSQL cluster.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
root=$(pwd)
cd "${BUILD_DIR:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${JOBS:-$(nproc)}" || {
  status=$?
  df -h . || true
  exit $status
}

source "$root/scripts/pg-test-cluster.sh"
trap pg_test_cluster_stop EXIT
pg_test_cluster_start
echo "Again on PostgreSQL:"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${JOBS:-$(nproc)}" || {
  status=$?
  pg_test_cluster_report
  exit $status
}
