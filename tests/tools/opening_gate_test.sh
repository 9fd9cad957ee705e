#!/usr/bin/env bash
# scripts/year-opening runs the pre-flight check first: a destination that
# holds this period's opening already is refused with the stop line and
# nothing written, unless --force is given.
# opening_gate_test.sh MKDEMO PSBATCH TIEOUT
set -euo pipefail
mkdemo=$1
export PSBATCH=$2 TIEOUT=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
count() { echo "select count(*) from $2;" | isql-fb -q "$1" | awk 'NF==1 && $1 ~ /^[0-9]+$/ {print $1}'; }

"$mkdemo" --size small --seed 3 "$work/demo" >/dev/null
dst=$work/demo/destination.fdb
# The new year's opening order, as a first opening leaves it.
echo "insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS)
      values (0, 999999, 0, '00', '2022-01-01', 'PS'); commit;" | isql-fb -q "$dst"
codes=$(count "$dst" SIFRE)

# Refused: exit 1, the stop line in the log and on standard error, nothing written.
status=0
bash "$here/scripts/year-opening" "$work/demo/source.fdb" "$dst" > "$work/out.log" 2> "$work/err.log" || status=$?
[ "$status" = 1 ] || fail "a destination opened already gave exit $status"
for f in out err; do
  grep -q '^stop: the destination already holds opening order 00 (0/999999) of 01.01.2022' "$work/$f.log" \
    || fail "the stop line is not in the $f stream: $(head -n 3 "$work/$f.log")"
  grep -q -- '--force' "$work/$f.log" || fail "the $f stream does not name --force"
done
! grep -q '^Gotovi komitenti\|^\[PS\]' "$work/out.log" || fail "a command ran after the stop line"
[ "$(count "$dst" SIFRE)" = "$codes" ] || fail "the refused run wrote code rows"
[ "$(count "$dst" NALOZI)" = 1 ] || fail "the refused run wrote an order"

# The period the controls name is the one checked.
status=0
bash "$here/scripts/year-opening" "$work/demo/source.fdb" "$dst" MaskEdit1=01.01.2021 MaskEdit2=30.06.2021 > "$work/out.log" 2>&1 || status=$?
[ "$status" = 1 ] || fail "the named period gave exit $status"

# --force runs the opening all the same.
bash "$here/scripts/year-opening" --force "$work/demo/source.fdb" "$dst" > "$work/forced.log" 2>&1 \
  || fail "the forced opening stopped: $(grep '^\[PS error\]' "$work/forced.log" | head -n 1)"
grep -q '^Gotovo: PS konta sintetike\.$' "$work/forced.log" || fail "the forced opening did not reach the account balances"
! grep -q 'the pre-flight check stops this opening' "$work/forced.log" || fail "the forced opening was stopped by the check"
[ "$(count "$dst" NALOZI)" = 2 ] || fail "the forced opening did not write its order"
echo "ok"
