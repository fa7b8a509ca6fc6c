#!/usr/bin/env bash
# Fails when a source file includes a header of a folder above its own. The rooms of the
# house, each with the rooms it may include (its own included):
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A may_use=(
  [db]="db"
  [import/core]="import/core"
  [import/staging]="import/staging"
  [finance]="finance db import/core import/staging"
  [framework]="framework db"
  [lookup]="lookup framework db"
  [statement]="statement finance lookup framework db import/core import/staging"
  [statement_import]="statement_import statement finance lookup framework db import/core import/staging"
  [plugin]="plugin statement_import statement finance lookup framework db import/core import/staging"
  [host]="host db"
  [tools]="tools statement_import statement finance lookup framework db import/core import/staging"
)

# The room of a path into $room: the longest key of may_use that prefixes it.
room_of() {
  room=""
  local key
  for key in "${!may_use[@]}"; do
    if [[ $1 == "$key"/* && ${#key} -gt ${#room} ]]; then room=$key; fi
  done
}

status=0
while IFS=: read -r file line header; do
  room_of "$file"; from=$room
  [[ -z $from ]] && continue
  room_of "$header"; to=$room
  [[ -z $to ]] && continue
  if [[ " ${may_use[$from]} " != *" $to "* ]]; then
    echo "$file:$line: $from may not include $header ($to is not below $from)"
    status=1
  fi
done < <(git grep --untracked -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- '*.h' '*.cpp' \
           | sed -E 's/^([^:]+):([0-9]+):[^"]*"([^"]+)".*/\1:\2:\3/')

[[ $status -eq 0 ]] && echo "layers: no include climbs"
exit $status
