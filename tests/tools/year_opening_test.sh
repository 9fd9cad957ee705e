#!/usr/bin/env bash
# The scripted year opening on a small demo year, end to end:
# year_opening_test.sh MKDEMO PSBATCH TIEOUT
set -euo pipefail
mkdemo=$1
export PSBATCH=$2
export TIEOUT=$3
tieout=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data # the run records go here
fail() { echo "FAIL: $*" >&2; exit 1; }
period=(MaskEdit1=01.01.2021 MaskEdit2=31.12.2021)
count() { echo "select count(*) from $2;" | isql-fb -q "$1" | awk 'NF==1 && $1 ~ /^[0-9]+$/ {print $1}'; }

# A clean tie-out prints its totals lines only.
tied_out() {
  "$tieout" --source "$work/demo/source.fdb" --destination "$1" > "$work/tieout.log" \
    || fail "$2: the tie-out is not clean: $(grep -v '^total' "$work/tieout.log" | head -n 5)"
  ! grep -qv '^total' "$work/tieout.log" || fail "$2: the tie-out printed more than its totals"
}

"$mkdemo" --size small --seed 3 "$work/demo" >/dev/null
cp "$work/demo/destination.fdb" "$work/demo/open-items.fdb"

# A new year: transfers, preparations, the opening; it ties out with last year.
bash "$here/scripts/year-opening" "$work/demo/source.fdb" "$work/demo/destination.fdb" "${period[@]}" > "$work/open.log" \
  || fail "the opening stopped: $(grep '^\[PS error\]' "$work/open.log" | head -n 1)"
grep -q '^Gotovo: PS konta sintetike\.$' "$work/open.log" || fail "no account balances"
[ "$(count "$work/demo/destination.fdb" NALOZI)" = 1 ] || fail "not one opening order"
[ "$(count "$work/demo/destination.fdb" ZALIHE)" -gt 0 ] || fail "no opening stock"
tied_out "$work/demo/destination.fdb" "the new year"
# The run left its record: databases, every step with its time, the log.
record=$(ls "$work/data/PS/runs/"year-opening-*.txt | head -n 1)
grep -q "^destination: $work/demo/destination.fdb\$" "$record" || fail "the run record does not name the destination"
grep -q '  Button7Click Komitenti  [0-9]*:[0-9][0-9]\.[0-9]  done' "$record" || fail "the run record lacks the partner transfer"
! grep -q '  failed' "$record" || fail "the run record holds a failed step"
grep -q '^Gotovo: PS konta sintetike\.$' "$record" || fail "the run record lacks the log"
grep -q '^total preflight: 0 stop' "$record" || fail "the run record lacks the check before the run"
sed -n '/^Tie-out:$/,/^$/p' "$record" | grep -q '^total accounts: [0-9]* compared, 0 differ' || fail "the run record lacks the tie-out"
grep -q '^total opening orders: 1, 0 differ' "$work/tieout.log" || fail "the opening order does not balance"

# "fix PS" on a clean opening changes nothing the tie-out sees.
"$PSBATCH" --source "$work/demo/source.fdb" --destination "$work/demo/destination.fdb" Button25Click BitBtn3Click > "$work/fix.log" \
  || fail "fix PS stopped: $(grep '^\[PS error\]' "$work/fix.log" | head -n 1)"
tied_out "$work/demo/destination.fdb" "after fix PS"

# The same year opened with the open items in place of the partner balances.
bash "$here/scripts/year-opening" --open-items "$work/demo/source.fdb" "$work/demo/open-items.fdb" "${period[@]}" > "$work/ios.log" \
  || fail "the opening with open items stopped: $(grep '^\[PS error\]' "$work/ios.log" | head -n 1)"
tied_out "$work/demo/open-items.fdb" "the open items"

# A second run of the transfers finds its own copies and changes nothing committed.
before=$(count "$work/demo/destination.fdb" SIFRE)
"$PSBATCH" --source "$work/demo/source.fdb" --destination "$work/demo/destination.fdb" Button7Click BitBtn3Click > "$work/again.log" \
  || fail "a second partner transfer stopped: $(grep '^\[PS error\]' "$work/again.log" | head -n 1)"
grep -q '^Komitenti vec u novoj godini' "$work/again.log" || fail "the second run does not say the partners were there"
[ "$(count "$work/demo/destination.fdb" SIFRE)" = "$before" ] || fail "the second run changed the code rows"

# A cut-off with a time of day is refused before anything runs.
before=$(count "$work/demo/copied.fdb" NALOZI)
if bash "$here/scripts/year-opening" --delete "01.01.2022 12:00" "$work/demo/source.fdb" "$work/demo/copied.fdb" "${period[@]}" > "$work/timed.log" 2>&1; then
  fail "a cut-off with a time of day was taken"
fi
grep -q 'Form4.MaskEdit1 does not take 01.01.2022 12:00: it takes dd.mm.yyyy' "$work/timed.log" || fail "the refusal does not name the form"
[ "$(count "$work/demo/copied.fdb" NALOZI)" = "$before" ] || fail "the refused cut-off changed the copied year"

# A year copied from last year: opened, then the previous year deleted.
bash "$here/scripts/year-opening" --delete 01.01.2022 --fix "$work/demo/source.fdb" "$work/demo/copied.fdb" "${period[@]}" > "$work/copied.log" \
  || fail "the copied year's opening or deletion stopped: $(grep '^\[PS error\]' "$work/copied.log" | head -n 1)"
grep -q '^\[PS\] Zavrseno brisanje naloga i dokumenata!$' "$work/copied.log" || fail "the deletion run did not end"
[ "$(count "$work/demo/copied.fdb" NALOZI)" = 1 ] || fail "orders of last year survived"
old=$(count "$work/demo/copied.fdb" "DNEVNIK d join DOKUMENTINANALOGU l on l.DNN_ID = d.DNE_DNN_ID and l.DNN_BAZA = d.DNE_DNN_BAZA join NALOZI n on n.NAL_ID = l.DNN_NALOG_ID and n.NAL_BAZA = l.DNN_NALOG_BAZA where n.NAL_TIP_NALOGA <> 0")
[ "$old" = 0 ] || fail "$old journal rows of last year's orders survived"
# Of last year's documents only those of types the run leaves alone and the
# invoices an advance link protects remain; no stock movement of last year does.
old=$(count "$work/demo/copied.fdb" "DOKUMENTI d where d.DOK_DATUM < '2022-01-01'
  and d.DOK_TIP_ID in (0,7,8,9,12,15,17,18,19,20,21,22,25,33,42,43,47,89)
  and not exists (select * from AVANSIPOFAKTURI where APF_FAK_ID = d.DOK_ID and APF_FAK_BAZA = d.DOK_BAZA)")
[ "$old" = 0 ] || fail "$old documents of last year survived the deletion run"
old=$(count "$work/demo/copied.fdb" "PROMENEZALIHA p join DOKUMENTI d on d.DOK_ID = p.PZL_DOK_ID and d.DOK_BAZA = p.PZL_DOK_BAZA
  where d.DOK_DATUM < '2022-01-01'")
[ "$old" = 0 ] || fail "$old stock movements of last year survived the deletion run"
# Its stock is last year's closing stock once: one row per good and warehouse.
twice=$(count "$work/demo/copied.fdb" "(select ZAL_MAG_BAZA, ZAL_MAG_ID, ZAL_ROBA_BAZA, ZAL_ROBA_ID from ZALIHE
  group by ZAL_MAG_BAZA, ZAL_MAG_ID, ZAL_ROBA_BAZA, ZAL_ROBA_ID having count(*) > 1) twice")
[ "$twice" = 0 ] || fail "$twice goods hold two stock rows in one warehouse of the copied year"
tied_out "$work/demo/copied.fdb" "the copied year"
# A medium year (thousands of partners and goods, tens of thousands of
# journal rows) opens and ties out the same way.
"$mkdemo" --size medium --seed 3 "$work/medium" >/dev/null
bash "$here/scripts/year-opening" "$work/medium/source.fdb" "$work/medium/destination.fdb" "${period[@]}" > "$work/medium.log" \
  || fail "the medium year's opening stopped: $(grep '^\[PS error\]' "$work/medium.log" | head -n 1)"
"$tieout" --source "$work/medium/source.fdb" --destination "$work/medium/destination.fdb" > "$work/tieout.log" \
  || fail "the medium year: the tie-out is not clean: $(grep -v '^total' "$work/tieout.log" | head -n 5)"

echo "year opening: new year opened and tied out (partner balances and open items), copied year opened and cleared"
