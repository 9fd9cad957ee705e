#!/usr/bin/env bash
# The scripted year opening on a small year of the real profile (ids shared
# by several database numbers, padded codes, documents of several partners,
# a copied year with last year's opening order), end to end:
# real_year_test.sh MKDEMO PSBATCH TIEOUT
set -euo pipefail
mkdemo=$1
export PSBATCH=$2
export TIEOUT=$3
tieout=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
period=(MaskEdit1=01.01.2021 MaskEdit2=31.12.2021)
year=$work/year

# The tie-out prints its totals and, at most, lines matching $2 (what the
# operator can do nothing about); $3 names the case.
ties_out() {
  "$tieout" --source "$year/source.fdb" --destination "$1" > "$work/tieout.log" || true
  grep -q '^total code lists' "$work/tieout.log" || fail "$3: the tie-out did not run: $(head -n 3 "$work/tieout.log")"
  local left
  left=$(grep -v '^total' "$work/tieout.log" | grep -Ev "$2" || true)
  [ -z "$left" ] || fail "$3: the tie-out differs: $(echo "$left" | head -n 8)"
}
nothing='^$'

# A partner's balance per key pair and account: the two partners "20001 " and
# "20001" must each keep their own ($2 is the row filter of the journal).
balances() {
  echo "select dne_sifra_baza, dne_sifra_id, sin_konto || ana_konto,
      cast(sum(coalesce(dne_duguje, 0) - coalesce(dne_potrazuje, 0)) as numeric(18, 2))
    from dnevnik
    join analitika on ana_baza = dne_analitika_baza and ana_id = dne_analitika_id
    join sintetika on sin_baza = ana_sintetika_baza and sin_id = ana_sintetika_id
    join dokumentinanalogu on dnn_baza = dne_dnn_baza and dnn_id = dne_dnn_id
    join nalozi on nal_baza = dnn_nalog_baza and nal_id = dnn_nalog_id
    join sifre on sif_baza = dne_sifra_baza and sif_id = dne_sifra_id
    where trim(sif_sifra) = '20001' and $2
    group by 1, 2, 3 having abs(sum(coalesce(dne_duguje, 0) - coalesce(dne_potrazuje, 0))) >= 0.005 order by 1, 2, 3;" \
    | isql-fb -q "$1" | awk 'NF == 4 && $1 ~ /^[0-9]+$/'
}
same_partners() {
  local want got
  want=$(balances "$year/source.fdb" "dne_obradjeno = 1 and nal_datum between '01.01.2021' and '31.12.2021 23:59:59'")
  got=$(balances "$1" "nal_tip_naloga = 0")
  [ -n "$want" ] || fail "the year has no balance of partner 20001"
  [ "$want" = "$got" ] || fail "$2: partners 20001 and '20001 ' do not keep their own balances: want [$want], got [$got]"
}

"$mkdemo" --profile real --size small --seed 3 "$year" >/dev/null
cp "$year/destination.fdb" "$year/open-items.fdb"

# A new year by partner balances.
bash "$here/scripts/year-opening" "$year/source.fdb" "$year/destination.fdb" "${period[@]}" > "$work/open.log" \
  || fail "the opening stopped: $(grep '^\[PS error\]' "$work/open.log" | head -n 1)"
ties_out "$year/destination.fdb" "$nothing" "the new year by partner balances"
same_partners "$year/destination.fdb" "the new year by partner balances"

# The same year by open items: the documents of several partners split.
bash "$here/scripts/year-opening" --open-items "$year/source.fdb" "$year/open-items.fdb" "${period[@]}" > "$work/ios.log" \
  || fail "the opening with open items stopped: $(grep '^\[PS error\]' "$work/ios.log" | head -n 1)"
ties_out "$year/open-items.fdb" "$nothing" "the new year by open items"
same_partners "$year/open-items.fdb" "the new year by open items"
# Each partner's card check agrees with what was carried, "20001 " and "20001" included.
cards=$(grep '^debugform: KONTO:' "$work/ios.log" || true)
[ -z "$cards" ] || fail "a card check differs: $(echo "$cards" | head -n 3)"

# The copied year, with "fix PS", then last year deleted. It truly lacks the
# warehouse 09 (opened after the copy was taken): its code and the stock
# carried for it are the lines the operator can do nothing about.
# Its tie-out differs by them, which the script says: exit 3.
status=0
bash "$here/scripts/year-opening" --delete 01.01.2022 --fix "$year/source.fdb" "$year/copied.fdb" "${period[@]}" > "$work/copied.log" || status=$?
[ "$status" = 3 ] || fail "the copied year's opening or deletion gave exit $status: $(grep '^\[PS error\]' "$work/copied.log" | head -n 1)"
grep -q '^\[PS error\] the tie-out differs: [0-9]* lines, see .*year-opening-.*\.txt$' "$work/copied.log" || fail "the script does not say the tie-out differs"
grep -q '^tie-out: total stock: ' "$work/copied.log" || fail "the script does not print the tie-out's totals"
grep -q '^\[PS\] Zavrseno brisanje naloga i dokumenata!$' "$work/copied.log" || fail "the deletion run did not end"
ties_out "$year/copied.fdb" '^warehouse 09 \(source id [0-9]+\): not in the destination$| in warehouse (09|\(none\)): ' "the copied year"
same_partners "$year/copied.fdb" "the copied year"
grep -q '^warehouse 09 ' "$work/tieout.log" || fail "the tie-out does not name the warehouse the copied year lacks"

echo "real year: opened by partner balances and by open items, copied year opened and cleared; all tie out"
