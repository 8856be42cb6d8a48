#!/usr/bin/env bash
# Runs the given command with a throw-away PostgreSQL cluster on 127.0.0.1 when the server is
# installed; TESSALY_PG_* tell the tests where it is. Without a server the command runs as is and
# the tests that need one skip. The cluster and its folder are removed afterwards; the command's
# exit code is passed through.
set -uo pipefail

if [[ $# -eq 0 ]]; then
    echo "usage: $0 command [argument...]" >&2
    exit 2
fi

note() { echo "with-postgres: $*" >&2; }

# A server named by the caller is used as it is.
if [[ -n "${TESSALY_PG_HOST:-}" ]]; then
    exec "$@"
fi

find_bin() {
    local dir
    if dir=$(command -v initdb 2>/dev/null) && [[ -x "$(dirname "$dir")/pg_ctl" ]]; then
        dirname "$dir"
        return 0
    fi
    for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
        if [[ -x "$dir/initdb" && -x "$dir/pg_ctl" && -x "$dir/postgres" ]]; then
            echo "$dir"
            return 0
        fi
    done
    return 1
}

if ! pg_bin=$(find_bin); then
    exec "$@"
fi

# initdb refuses to run as root: the cluster then belongs to the postgres user.
as_owner=()
if [[ $(id -u) -eq 0 ]]; then
    if ! id postgres >/dev/null 2>&1; then
        note "running as root without a postgres user; no server for this run"
        exec "$@"
    fi
    as_owner=(runuser -u postgres --)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-pg.XXXXXX") || exec "$@"
started=0
cleanup() {
    if [[ $started -eq 1 ]]; then
        (cd "$work" && "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$work/data" -m immediate -w stop >/dev/null 2>&1)
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
[[ ${#as_owner[@]} -gt 0 ]] && chown postgres: "$work"

password=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
admin_password=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')

# Every step runs inside the folder: the server's user may not be allowed into the caller's.
as_cluster() { (cd "$work" && "${as_owner[@]}" "$@"); }

setup() {
    printf '%s\n' "$admin_password" >"$work/pwfile" || return 1
    [[ ${#as_owner[@]} -gt 0 ]] && chown postgres: "$work/pwfile"
    as_cluster "$pg_bin/initdb" -D "$work/data" -U tessaly_admin --pwfile="$work/pwfile" \
        --auth-local=scram-sha-256 --auth-host=scram-sha-256 -E UTF8 --locale=C --no-sync \
        >"$work/initdb.log" 2>&1 || return 1
    rm -f "$work/pwfile"

    local attempt
    for attempt in 1 2 3 4 5; do
        port=$((20000 + RANDOM % 30000))
        # A port something already answers on is taken.
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            continue
        fi
        if as_cluster "$pg_bin/pg_ctl" -D "$work/data" -l "$work/server.log" -w -t 20 \
            -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories='$work' -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
            start >/dev/null 2>&1; then
            started=1
            break
        fi
    done
    [[ $started -eq 1 ]] || return 1

    # The test role logs in with a password over TCP, as the programs would.
    local psql="$pg_bin/psql"
    [[ -x $psql ]] || psql=psql
    PGPASSWORD=$admin_password "$psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" \
        -U tessaly_admin -d postgres >/dev/null <<SQL || return 1
CREATE ROLE tessaly_test LOGIN PASSWORD '$password';
CREATE DATABASE tessaly_test OWNER tessaly_test;
SQL
}

if ! setup; then
    note "could not start a PostgreSQL server (see below); running without one"
    tail -n 5 "$work"/*.log >&2 2>/dev/null
    cleanup
    trap - EXIT
    exec "$@"
fi

export TESSALY_PG_HOST=127.0.0.1
export TESSALY_PG_PORT=$port
export TESSALY_PG_DATABASE=tessaly_test
export TESSALY_PG_USER=tessaly_test
export TESSALY_PG_PASSWORD=$password

status=0
"$@" || status=$?
exit "$status"
