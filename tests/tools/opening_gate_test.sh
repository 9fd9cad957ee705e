#!/usr/bin/env bash
# scripts/year-opening refuses before anything is written: a command line
# that names no period or another opening date (exit 2), and the pre-flight
# check's stop lines (exit 1): a destination opened already, last year's
# database as the destination, a copied year's cut-off that is not the new
# year's first day. It opens a year other than 2021 on the day after its
# period, and after a deletion run that did not happen runs the deletion alone.
# opening_gate_test.sh MKDEMO PSBATCH TIEOUT
set -euo pipefail
mkdemo=$1
export PSBATCH=$2 TIEOUT=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data # the run records go here
fail() { echo "FAIL: $*" >&2; exit 1; }
count() { echo "select count(*) from $2;" | isql-fb -q "$1" | awk 'NF==1 && $1 ~ /^[0-9]+$/ {print $1}'; }
opening() { bash "$here/scripts/year-opening" "$@"; }

"$mkdemo" --size small --seed 3 "$work/demo" >/dev/null
src=$work/demo/source.fdb dst=$work/demo/destination.fdb copy=$work/demo/copied.fdb
cp "$dst" "$work/demo/empty.fdb"
period=(MaskEdit1=01.01.2021 MaskEdit2=31.12.2021)

# Misfits: exit 2 with the reason, before any step.
while IFS='|' read -r want args; do
  status=0
  # shellcheck disable=SC2086 # the arguments are words
  opening $args > "$work/out.log" 2>&1 || status=$?
  [ "$status" = 2 ] || fail "$args gave exit $status"
  grep -qF -- "$want" "$work/out.log" || fail "$args: no \"$want\" in: $(head -n 3 "$work/out.log")"
  ! grep -q '^usage: psbatch' "$work/out.log" || fail "$args: psbatch's usage is shown for the script's command line"
done <<EOF
name the period being closed: MaskEdit1=dd.mm.yyyy MaskEdit2=dd.mm.yyyy|$src $dst
name the period being closed|$src $dst MaskEdit2=31.12.2021
dokform.MaskEdit1=01.01.2021 is not the new year's first day 01.01.2022, the day after MaskEdit2=31.12.2021|$src $dst ${period[*]} dokform.MaskEdit1=01.01.2021
year-opening: --delete needs a date (dd.mm.yyyy)|--delete
year-opening: --source-charset needs a character set|--source-charset
the cut-off 02.01.2022 is not the new year's first day 01.01.2022|--force --delete 02.01.2022 $src $copy ${period[*]}
year-opening: --fix: options go before SOURCE and DESTINATION|$src $dst --fix ${period[*]}
year-opening: MaskEdit2 does not take 31.13.2021: there is no such day|$src $dst MaskEdit1=01.01.2021 MaskEdit2=31.13.2021
year-opening: the period is reversed: MaskEdit1=31.12.2021 is after MaskEdit2=01.01.2021|$src $dst MaskEdit1=31.12.2021 MaskEdit2=01.01.2021
EOF
[ "$(count "$copy" NALOZI)" -gt 1 ] || fail "the copied year holds no orders of last year"
orders=$(count "$copy" NALOZI)

# Refused by the check: exit 1, the stop line, nothing written.
stopped() { # what, stop line, then the arguments
  local what=$1 want=$2 status=0
  shift 2
  opening "$@" > "$work/out.log" 2> "$work/err.log" || status=$?
  [ "$status" = 1 ] || fail "$what gave exit $status"
  for f in out err; do
    grep -qF -- "stop: $want" "$work/$f.log" || fail "$what: the stop line is not in the $f stream: $(head -n 3 "$work/$f.log")"
  done
  ! grep -q '^Gotovi komitenti\|^\[PS\]' "$work/out.log" || fail "$what: a command ran after the stop line"
}
n=$(count "$src" "NALOZI where NAL_TIP_NALOGA <> 0 and NAL_DATUM >= '2021-01-01' and NAL_DATUM < '2022-01-01'")
stopped "last year's database as the destination" "the destination holds $n orders of the period 01.01.2021–31.12.2021: is it last year's database?" \
  "$work/demo/empty.fdb" "$src" "${period[@]}"
! grep -q -- '--force' "$work/out.log" || fail "forcing an opening into last year's database is offered"
[ "$(count "$src" "NALOZI where NAL_DATUM >= '2022-01-01'")" = 0 ] || fail "the refused run wrote into last year's database"
n=$(count "$copy" "NALOZI where NAL_DATUM >= '2022-01-01' and NAL_DATUM < '2022-02-01'")
stopped "a cut-off a month late" "the cut-off 01.02.2022 is after the new year's first day 01.01.2022: $n orders and " \
  --delete 01.02.2022 "$src" "$copy" "${period[@]}"
grep -q "^year-opening: give the new year's first day as the cut-off: --delete 01.01.2022" "$work/out.log" || fail "no word on the cut-off to give"
stopped "a cut-off a year early" "the cut-off 01.01.2021 is before the new year's first day 01.01.2022: " --delete 01.01.2021 "$src" "$copy" "${period[@]}"
[ "$(count "$copy" NALOZI)" = "$orders" ] || fail "a refused cut-off changed the copied year"

# A row past the end of the account list is refused before the transfers.
codes=$(count "$dst" SIFRE)
status=0
opening "$src" "$dst" "${period[@]}" RadioButton2=1 ZeltaDBGrid1=99 > "$work/out.log" 2>&1 || status=$?
[ "$status" = 1 ] || fail "a row past the account list gave exit $status"
grep -q '^\[PS error\] ZeltaDBGrid1 has no row 99: the source.s account list of the period holds [0-9]*; nothing was run$' "$work/out.log" \
  || fail "the row past the list is not named: $(grep '\[PS error\]' "$work/out.log" | head -n 1)"
[ "$(count "$dst" SIFRE)" = "$codes" ] || fail "code lists were transferred before the row was refused"

# The new year's opening order, as a first opening leaves it.
echo "insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS)
      values (0, 999999, 0, '00', '2022-01-01', 'PS'); commit;" | isql-fb -q "$dst"
codes=$(count "$dst" SIFRE)
stopped "a destination opened already" "the destination already holds opening order 00 (0/999999) of 01.01.2022" "$src" "$dst" "${period[@]}"
grep -q "^year-opening: the destination holds this period's opening already; nothing was written$" "$work/out.log" \
  || fail "the refusal does not say the destination is opened: $(tail -n 1 "$work/out.log")"
! grep -q -- '--force' "$work/out.log" || fail "forcing a second opening is offered"
[ "$(count "$dst" SIFRE)" = "$codes" ] || fail "the refused run wrote code rows"
[ "$(count "$dst" NALOZI)" = 1 ] || fail "the refused run wrote an order"
# The period the controls name is the one checked.
status=0
opening "$src" "$dst" MaskEdit1=01.01.2021 MaskEdit2=30.06.2021 > "$work/out.log" 2>&1 || status=$?
[ "$status" = 1 ] || fail "the named period gave exit $status"

# --force runs the opening past the check, but the opening order refuses a
# second of its number and date, and everything of the run is undone.
status=0
opening --force "$src" "$dst" "${period[@]}" > "$work/forced.log" 2>&1 || status=$?
[ "$status" = 1 ] || fail "the forced second opening gave exit $status"
! grep -q 'the pre-flight check stops this opening' "$work/forced.log" || fail "the forced opening was stopped by the check"
grep -q '\[PS error\] PS nalog 00 od 01.01.2022 vec postoji (0/999999)' "$work/forced.log" \
  || fail "the second opening order was not refused: $(grep '\[PS error\]' "$work/forced.log" | head -n 1)"
[ "$(count "$dst" NALOZI)" = 1 ] || fail "the forced opening wrote a second order"
[ "$(count "$dst" ZALIHE)" = 0 ] || fail "the forced opening left stock behind"

# A year other than 2021: closing 2022, the opening is dated 01.01.2023.
"$mkdemo" --size small --seed 3 --year 2022 "$work/y2022" >/dev/null
y=$work/y2022
p22=(MaskEdit1=01.01.2022 MaskEdit2=31.12.2022)
opening "$y/source.fdb" "$y/destination.fdb" "${p22[@]}" > "$work/y.log" 2>&1 \
  || fail "the opening of 2023 stopped: $(grep '^\[PS error\]\|^stop' "$work/y.log" | head -n 1)"
[ "$(count "$y/destination.fdb" "NALOZI where NAL_DATUM = '2023-01-01' and NAL_TIP_NALOGA = 0")" = 1 ] || fail "the opening order is not of 01.01.2023"
[ "$(count "$y/destination.fdb" "DOKUMENTI where DOK_TIP_ID = 0 and DOK_DATUM <> '2023-01-01'")" = 0 ] || fail "an opening document is not of 01.01.2023"
# Its copied year, whose deletion run fails (a lock, say) after the opening
# is committed: the script prints the deletion alone as a command, a rerun is
# offered the same one, and run as printed it keeps the opening and removes
# last year.
cat > "$work/psbatch-locked" <<EOF
#!/usr/bin/env bash
for a; do
  if [ "\${a%%=*}" = Form4.Edit1 ]; then
    echo '[PS error] lock conflict on no wait transaction'; echo '[PS error] lock conflict on no wait transaction' >&2; exit 1
  fi
done
exec "$PSBATCH" "\$@"
EOF
chmod +x "$work/psbatch-locked"
status=0
PSBATCH=$work/psbatch-locked opening --delete 01.01.2023 "$y/source.fdb" "$y/copied.fdb" "${p22[@]}" Edit17=2 > "$work/y.log" 2>&1 || status=$?
[ "$status" = 1 ] || fail "the copied year's failed deletion gave exit $status: $(grep '^\[PS error\]' "$work/y.log" | head -n 1)"
printed=$(sed -n 's/^year-opening: the opening (order id [0-9]*) is committed; only its deletion run is left. Mend the cause and run it alone: //p' "$work/y.log")
[ -n "$printed" ] || fail "the failed deletion names no command: $(tail -n 1 "$work/y.log")"
! grep -q '  ' <<<"$printed" || fail "the printed command has a double blank: $printed"
status=0
opening --delete 01.01.2023 "$y/source.fdb" "$y/copied.fdb" "${p22[@]}" Edit17=2 > "$work/y.log" 2>&1 || status=$?
[ "$status" = 1 ] || fail "a second opening of the copied year gave exit $status"
grep -q "If only its deletion run is left: scripts/year-opening --delete-only 01.01.2023 .*$y/copied.fdb MaskEdit1=01.01.2022 MaskEdit2=31.12.2022 Edit17=2\$" \
  "$work/y.log" || fail "the deletion alone is not offered: $(tail -n 1 "$work/y.log")"
grep -qxF "year-opening: the destination holds this period's opening already; nothing was written. If only its deletion run is left: $printed" "$work/y.log" \
  || fail "the rerun offers another command than the failed run: $printed"
(cd "$here" && eval "$printed") > "$work/y.log" 2>&1 \
  || fail "the printed deletion alone stopped: $(grep '^\[PS error\]\|^stop\|^year-opening' "$work/y.log" | head -n 1)"
[ "$(count "$y/copied.fdb" NALOZI)" = 1 ] || fail "the deletion alone left orders of last year, or not the opening"
"$TIEOUT" --source "$y/source.fdb" --destination "$y/copied.fdb" "--from=01.01.2022" "--to=31.12.2022" > "$work/tieout.log" \
  || fail "the copied 2023 does not tie out: $(grep -v '^total' "$work/tieout.log" | head -n 3)"
echo "ok"
