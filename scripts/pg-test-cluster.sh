#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests: made in a temporary folder,
# run as the unprivileged user "postgres", reachable only through a socket in
# that folder. Source this file, then:
#   pg_test_cluster_start   sets HZ_TEST_PG for the tests, and for the tests
#                           that stop and start the server HZ_TEST_PG_DATA (its
#                           data folder) and HZ_TEST_PG_CTL (pg_ctl on it)
#   pg_test_cluster_stop    stops the cluster and removes the folder
# The user postgres needs no password; every other user logs in with one.
PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}

pg_test_cluster_start() {
  PG_TEST_DIR=$(mktemp -d /tmp/hz-pg.XXXXXX)
  chmod 755 "$PG_TEST_DIR"
  mkdir -p "$PG_TEST_DIR/sock"
  chown -R postgres:postgres "$PG_TEST_DIR"
  local as_postgres=(runuser -u postgres --)
  [ "$(id -un)" = postgres ] && as_postgres=()
  "${as_postgres[@]}" "$PG_BIN/initdb" -D "$PG_TEST_DIR/data" -U postgres --auth=trust \
    --encoding=UTF8 --locale=C.UTF-8 >"$PG_TEST_DIR/initdb.log" 2>&1 || { cat "$PG_TEST_DIR/initdb.log"; return 1; }
  # In the configuration, so that a plain pg_ctl start brings it back the same.
  cat >>"$PG_TEST_DIR/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$PG_TEST_DIR/sock'
port = 5433
fsync = off
max_connections = 50
# Little write-ahead log on disk: nothing here is replicated or recovered to a
# point in time, and a run used to leave a gigabyte of it.
wal_level = minimal
max_wal_senders = 0
max_wal_size = 64MB
min_wal_size = 32MB
CONF
  printf 'local all postgres trust\nlocal all all scram-sha-256\n' >"$PG_TEST_DIR/data/pg_hba.conf"
  local pg_ctl="${as_postgres[*]} $PG_BIN/pg_ctl -D $PG_TEST_DIR/data -l $PG_TEST_DIR/server.log -w"
  $pg_ctl start >/dev/null || { cat "$PG_TEST_DIR/server.log"; return 1; }
  export HZ_TEST_PG="host=$PG_TEST_DIR/sock;port=5433;user=postgres"
  export HZ_TEST_PG_DATA="$PG_TEST_DIR/data" HZ_TEST_PG_CTL="$pg_ctl"
}

# The end of the server's log and the free disk: printed when tests failed on
# the cluster, so that a server that stopped or restarted under them says why.
pg_test_cluster_report() {
  [ -n "${PG_TEST_DIR:-}" ] || return 0
  echo "The test server's log, its last lines:"
  tail -n 40 "$PG_TEST_DIR/server.log" || true
  df -h "$PG_TEST_DIR" . || true
}

pg_test_cluster_stop() {
  [ -n "${PG_TEST_DIR:-}" ] || return 0
  local as_postgres=(runuser -u postgres --)
  [ "$(id -un)" = postgres ] && as_postgres=()
  "${as_postgres[@]}" "$PG_BIN/pg_ctl" -D "$PG_TEST_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PG_TEST_DIR"
  unset PG_TEST_DIR HZ_TEST_PG HZ_TEST_PG_DATA HZ_TEST_PG_CTL
}
