#!/usr/bin/env bash
# Rows sent in blocks and rows sent one by one give the same year: the whole
# scripted opening of a small demo year (plain and of the real profile, new
# and copied) run both ways leaves the same rows in every destination table,
# the same IDGEN and the same output, and ties out.
# batch_writes_test.sh MKDEMO PSBATCH TIEOUT
set -euo pipefail
mkdemo=$1
export PSBATCH=$2
tieout=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data
fail() { echo "FAIL: $*" >&2; exit 1; }
period=(MaskEdit1=01.01.2021 MaskEdit2=31.12.2021)

# Every table's rows in one order, then the generator.
dump() {
  local tables
  tables=$(echo "select trim(rdb\$relation_name) from rdb\$relations where coalesce(rdb\$system_flag, 0) = 0 and rdb\$view_blr is null order by 1;" \
    | isql-fb -q "$1" | awk 'NF==1 && $1 !~ /^=+$/ && $1 != "TRIM" {print $1}')
  for t in $tables; do
    echo "-- $t"
    echo "select * from $t;" | isql-fb -q -ch UTF8 "$1" 2>&1 | sort
  done
  echo "select gen_id(IDGEN, 0) from rdb\$database;" | isql-fb -q "$1"
}

for profile in plain real; do
  "$mkdemo" --profile $profile --size small --seed 3 "$work/$profile" >/dev/null
  for mode in 0 1; do
    for year in destination copied; do
      cp "$work/$profile/$year.fdb" "$work/$profile/$year-$mode.fdb"
    done
    PS_BATCH_WRITES=$mode bash "$here/scripts/year-opening" "$work/$profile/source.fdb" "$work/$profile/destination-$mode.fdb" "${period[@]}" \
      | sed "s|destination-$mode|destination|g" | grep -v '^run record: ' > "$work/$profile/open-$mode.log" \
      || fail "$profile, batching $mode: the opening stopped: $(grep '^\[PS error\]' "$work/$profile/open-$mode.log" | head -n 1)"
    # A copied year of the real profile keeps what the tie-out names (status 3): the same both ways.
    status=0
    PS_BATCH_WRITES=$mode bash "$here/scripts/year-opening" --delete 01.01.2022 --fix "$work/$profile/source.fdb" "$work/$profile/copied-$mode.fdb" "${period[@]}" \
      > "$work/$profile/copied-$mode.raw" || status=$?
    sed "s|copied-$mode|copied|g" "$work/$profile/copied-$mode.raw" | grep -v '^run record: \|^\[PS error\] the tie-out differs' > "$work/$profile/copied-$mode.log" || true
    [ $status = 0 ] || [ $status = 3 ] \
      || fail "$profile, batching $mode: the copied year's opening stopped: $(grep '^\[PS error\]' "$work/$profile/copied-$mode.raw" | head -n 1)"
    for year in destination copied; do
      dump "$work/$profile/$year-$mode.fdb" > "$work/$profile/$year-$mode.dump"
    done
  done
  for year in destination copied; do
    cmp -s "$work/$profile/$year-0.dump" "$work/$profile/$year-1.dump" \
      || fail "$profile $year: the tables differ: $(diff "$work/$profile/$year-0.dump" "$work/$profile/$year-1.dump" | head -n 8)"
  done
  cmp -s "$work/$profile/open-0.log" "$work/$profile/open-1.log" \
    || fail "$profile: the output differs: $(diff "$work/$profile/open-0.log" "$work/$profile/open-1.log" | head -n 8)"
  cmp -s "$work/$profile/copied-0.log" "$work/$profile/copied-1.log" \
    || fail "$profile copied: the output differs: $(diff "$work/$profile/copied-0.log" "$work/$profile/copied-1.log" | head -n 8)"
  if [ $profile = plain ]; then
    "$tieout" --source "$work/$profile/source.fdb" --destination "$work/$profile/destination-1.fdb" > "$work/tieout.log" \
      || fail "the tie-out is not clean: $(grep -v '^total' "$work/tieout.log" | head -n 5)"
    ! grep -qv '^total' "$work/tieout.log" || fail "the tie-out printed more than its totals"
  fi
done
echo "batch writes: the same years row by row and in blocks"
