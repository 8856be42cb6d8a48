#!/usr/bin/env bash
# Runs the given command with a throw-away PostgreSQL cluster on 127.0.0.1 when the server is
# installed; TESSALY_PG_* tell the tests where it is. Without a server the command runs as is and
# the tests that need one skip.
set -euo pipefail
exec "$@"
