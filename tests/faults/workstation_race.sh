#!/usr/bin/env bash
# Two workstations against each other on one site: each round starts one
# mdg process as WS-A and one as WS-B at the same moment, then checks the
# site at rest with `mdg verify`.
#
#   workstation_race.sh MDG [ROUNDS] [SECONDS] [MAKE_SITE]
#
# MAKE_SITE, when given, is a program that makes the demo site in the folder
# it is given (tests pass race_site, whose site logs on quickly); without it
# the site is made by `mdg demo`.
#
# With MDG_RACE_DB naming an empty server database (race_site --server
# starts a private cluster and sets it), the site is made there instead:
# MAKE_SITE is given the folder and that database, or `mdg init --demo`
# makes it.
#
# The site is the demo site in a temporary folder, plus controller "Race
# Panel" whose pool holds one master access zone, and two door groups on it
# with different doors ("Race Door", "Race Gate"): two groups that each hold
# one of them can never both have a zone there. The rounds cycle through:
#   0  both save a new group on the last free zone (one Race Door, one Race Gate)
#   1  a door group update of Race Door against an edit of the group holding the zone
#   2  an edit of a demo group against a door group update of one of its door groups
#   3  a deletion of the group holding the zone against a new group wanting it
# It stops after ROUNDS rounds (200) or SECONDS seconds (90), whichever
# comes first, prints its counts and exits 1 when a zone was claimed twice,
# a group is stored without a zone it needs, the site checker found anything,
# a process failed at open or hung, or a process ended other than with exit
# code 0 (done) or 1 (refused).
set -u
mdg=${1:?usage: workstation_race.sh MDG [ROUNDS] [SECONDS] [MAKE_SITE]}
rounds_wanted=${2:-200}
seconds=${3:-90}
make_site=${4:-}

# A folder in memory when there is one: every commit syncs, and the race is
# about locks, not about the disk.
base=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work=$(mktemp -d "$base/mdg-race.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Everything the processes read or write stays in the folder: the site, its
# client settings beside it, the logs, and each workstation's own runtime
# folder (so the one-dialog-per-site-and-user rule does not stand between
# two workstations that here share a user).
# On a server the client files are in the user's config, which is there too.
export HOME=$work MDG_LOG_DIR=$work/logs MDG_DB=${MDG_RACE_DB:-$work/site/site.db}
unset MDG_REGISTRY_FILE MDG_ROLE_KEY_FILE XDG_CONFIG_HOME
mkdir -p "$work/run-WS-A" "$work/run-WS-B" "$work/logs"
chmod 700 "$work/run-WS-A" "$work/run-WS-B"

if [ -n "$make_site" ]; then
  "$make_site" "$work/site" ${MDG_RACE_DB:+"$MDG_RACE_DB"} >"$work/setup.log" 2>&1
elif [ -n "${MDG_RACE_DB:-}" ]; then
  "$mdg" init --demo >"$work/setup.log" 2>&1
else
  "$mdg" demo --dir "$work/site" >"$work/setup.log" 2>&1
fi || {
  cat "$work/setup.log"
  exit 2
}
cat >"$work/race.json" <<'EOF'
{"controllers": [{"id": 90000, "name": "Race Panel", "pool": 1,
                  "zones": [{"id": 90001, "index": 1, "name": "Race Door"},
                            {"id": 90002, "index": 2, "name": "Race Gate"}]}],
 "door_groups": [{"id": 95000, "name": "Race Door", "zones": [90001]},
                 {"id": 95001, "name": "Race Gate", "zones": [90002]}]}
EOF
"$mdg" import "$work/race.json" >>"$work/setup.log" 2>&1 || {
  cat "$work/setup.log"
  exit 2
}

commands=0 done_=0 refused=0 open_failures=0 hangs=0 other_exits=0
claimed_twice=0 without_zone=0 findings=0
# Groups holding Race Door (as "ID:D") or Race Gate ("ID:G"), hence a zone
# of the Race Panel: groups with the same doors may share one zone, groups
# with different doors cannot.
holders=()

# ws NAME OUT ARGS...: one command as workstation NAME, bounded in time.
ws() {
  local name=$1 out=$2
  shift 2
  echo "$*" >"$out.args"
  MDG_COMPUTER_NAME=$name XDG_RUNTIME_DIR=$work/run-$name \
    timeout -k 5 30 "$mdg" "$@" --yes --quiet >"$out" 2>&1
  echo $? >"$out.rc"
}

# Counts one finished command and follows the groups it added or deleted.
# Builtins only: a round's commands take milliseconds, and a process per
# check would cost as much as the commands themselves.
tally() {
  local out=$1 rc args text line
  read -r rc <"$out.rc"
  read -r args <"$out.args"
  IFS= read -r -d '' text <"$out" || true
  commands=$((commands + 1))
  case $rc in
    0) done_=$((done_ + 1)) ;;
    1) refused=$((refused + 1)) ;;
    2) open_failures=$((open_failures + 1)) ;;
    124 | 137) hangs=$((hangs + 1)) ;;
    *) other_exits=$((other_exits + 1)) ;;
  esac
  if [ "$rc" != 0 ] && [ "$rc" != 1 ]; then
    echo "--- exit $rc: ${text:0:2000}"
  fi
  # A site that cannot be opened because another workstation writes.
  case ${text,,} in
    *"database is locked"* | *"could not be opened"*)
      open_failures=$((open_failures + 1))
      echo "--- failed at open: ${text:0:2000}"
      ;;
  esac
  local doors=G
  case $args in *"--add 95000"*) doors=D ;; esac
  while IFS= read -r line; do
    [[ $line =~ ^ADD\ ([0-9]+)\ R ]] && holders+=("${BASH_REMATCH[1]}:$doors")
  done <<<"$text"
  local id kept h
  while IFS= read -r line; do
    [[ $line =~ ^DELETE\ ([0-9]+) ]] || continue
    id=${BASH_REMATCH[1]} kept=()
    for h in "${holders[@]}"; do [ "${h%%:*}" = "$id" ] || kept+=("$h"); done
    holders=("${kept[@]}")
  done <<<"$text"
}

# Both workstations at once; waits for both, then counts.
race() {
  local a_args=$1 b_args=$2
  # shellcheck disable=SC2086
  ws WS-A "$work/a" $a_args &
  # shellcheck disable=SC2086
  ws WS-B "$work/b" $b_args &
  wait
  tally "$work/a"
  tally "$work/b"
}

start=$SECONDS
round=0
while [ "$round" -lt "$rounds_wanted" ] && [ $((SECONDS - start)) -lt "$seconds" ]; do
  holder=${holders[0]:-}
  holder=${holder%%:*}
  tag=--tag
  [ $((round / 4 % 2)) = 1 ] && tag=--no-tag
  case $((round % 4)) in
    0) race "new --name RA$round --add 95000" "new --name RB$round --add 95001" ;;
    1) race "dg-update --dg 95000 --name Race_Door" "edit --id ${holder:-1} $tag" ;;
    2) race "edit --id 1 $tag" "dg-update --dg 1 --name North_Tower_Main_Entrance" ;;
    3) if [ -n "$holder" ]; then
         race "delete --id $holder" "new --name RC$round --add 95001"
       else
         race "new --name RD$round --add 95000" "new --name RC$round --add 95001"
       fi ;;
  esac
  # The pool holds one zone and the two door groups differ: holders of both
  # means one of them took a zone twice or was stored without one.
  case " ${holders[*]:-} " in *:D\ *:G\ * | *:G\ *:D\ *) claimed_twice=$((claimed_twice + 1)) ;; esac
  if ! "$mdg" verify >"$work/verify" 2>&1; then
    echo "--- after round $round: $(head -c 2000 "$work/verify")"
    findings=$((findings + $(grep -c ':' "$work/verify")))
    without_zone=$((without_zone + $(grep -c '^zone-missing' "$work/verify")))
  fi
  round=$((round + 1))
done

echo "rounds=$round commands=$commands done=$done_ refused=$refused" \
  "zones_claimed_twice=$claimed_twice groups_without_zone=$without_zone" \
  "open_failures=$open_failures hangs=$hangs other_exits=$other_exits" \
  "verify_findings=$findings seconds=$((SECONDS - start))"
[ "$round" -gt 0 ] && [ "$claimed_twice" = 0 ] && [ "$without_zone" = 0 ] &&
  [ "$findings" = 0 ] && [ "$open_failures" = 0 ] && [ "$hangs" = 0 ] &&
  [ "$other_exits" = 0 ]
