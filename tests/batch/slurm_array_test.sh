#!/usr/bin/env bash
# "generate --shard slurm" as a job array on a one-node Slurm cluster started on this machine:
# munged, slurmctld and slurmd of its own (own key, socket, ports, state and spool folders in a
# temporary folder, so nothing system-wide is used or disturbed), two arrays of 4 shards (ids
# 0-3 and 1-4), each joined by "generate --merge": the table and figures must be those of one
# process making every figure.
# Usage: slurm_array_test.sh KELVO_HOST SAMPLE_DATA_FOLDER
# Exit status 77 (a skip) when Slurm or munge is not installed or not run as root.
set -euo pipefail

runner=$1
sample=$2
count=12
seed=7
tasks=4
me=slurm_array_test

missing=()
for c in munged munge unmunge slurmctld slurmd sbatch squeue sinfo scancel; do
  command -v "$c" > /dev/null || missing+=("$c")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: ${missing[*]} not installed (scripts/setup.sh native installs Slurm and munge)"
  exit 77
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: slurmd starts jobs as their user and so runs as root; this test is not root"
  exit 77
fi
[ -x "$runner" ] || { echo "$me: no runner at $runner" >&2; exit 1; }
[ -d "$sample" ] || { echo "$me: no sample data folder at $sample" >&2; exit 1; }
# The tasks run in another folder.
runner=$(cd "$(dirname "$runner")" && pwd)/$(basename "$runner")
sample=$(cd "$sample" && pwd)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-slurm.XXXXXX")
chmod 700 "$tmp"
mkdir -p "$tmp/munge" "$tmp/state" "$tmp/spool" "$tmp/logs" "$tmp/shards"
pids=()  # daemons in the order started
jobids=()

show_logs() {
  for f in "$tmp"/munge/munged.log "$tmp"/slurmctld.log "$tmp"/slurmd.log "$tmp"/logs/*; do
    [ -f "$f" ] || continue
    echo "---- last lines of ${f#"$tmp"/}" >&2
    tail -n 25 "$f" >&2
  done
}

fail() {
  echo "$me: $*" >&2
  show_logs
  exit 1
}

# Stops what was started, by process id, newest first, and removes the folder.
cleanup() {
  local status=$?
  trap - EXIT
  if [ ${#jobids[@]} -gt 0 ]; then timeout 20 scancel "${jobids[@]}" > /dev/null 2>&1 || true; fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    local pid=${pids[i]}
    kill -TERM "$pid" 2> /dev/null || continue
    for ((t = 0; t < 100; t++)); do
      kill -0 "$pid" 2> /dev/null || break
      sleep 0.2
    done
    kill -KILL "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  done
  rm -rf "$tmp"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Retries a command every 0.2 s for at most `seconds`.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $end ] || fail "timed out after ${seconds} s waiting for $what"
    sleep 0.2
  done
}

# A TCP port nobody listens on (from the kernel's table of listening sockets).
listening=$(for f in /proc/net/tcp /proc/net/tcp6; do [ -r "$f" ] && tail -n +2 "$f"; done |
  while read -r _ address _ state _; do [ "$state" != 0A ] || echo $((16#${address##*:})); done)
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 20000))
    grep -qx "$port" <<< "$listening" || { echo "$port"; return; }
  done
}
ctld_port=$(free_port)
slurmd_port=$(free_port)
while [ "$slurmd_port" = "$ctld_port" ]; do slurmd_port=$(free_port); done
started=$SECONDS

# munge: a key of our own, readable by its owner only.
head -c 1024 /dev/urandom > "$tmp/munge/munge.key"
chmod 400 "$tmp/munge/munge.key"
socket=$tmp/munge/socket
munged --foreground --force --key-file="$tmp/munge/munge.key" --socket="$socket" \
  --pid-file="$tmp/munge/munged.pid" --log-file="$tmp/munge/munged.log" --seed-file="$tmp/munge/munged.seed" \
  > "$tmp/munge/stdout.log" 2>&1 &
pids+=($!)
munge_works() { munge -n -S "$socket" 2> /dev/null | unmunge -S "$socket" > /dev/null 2>&1; }
wait_for 30 "munged to answer on its socket" munge_works

host=$(uname -n)
host=${host%%.*}
cat > "$tmp/slurm.conf" << EOF
ClusterName=kelvotest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/slurmctld.log
SlurmdLogFile=$tmp/slurmd.log
SlurmdParameters=config_overrides
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SwitchType=switch/none
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
ReturnToService=2
MailProg=/bin/true
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) RealMemory=256 State=UNKNOWN
PartitionName=test Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$tmp/slurm.conf

slurmctld -D -i -f "$SLURM_CONF" > "$tmp/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" > "$tmp/slurmd.out" 2>&1 &
pids+=($!)
node_idle() { [ "$(sinfo -h -n "$host" -o %t 2> /dev/null)" = idle ]; }
wait_for 120 "the node $host to be idle (sinfo: $(sinfo -h -o '%n %t' 2>&1 || true))" node_idle

# Two arrays, one shard per task and one core each: ids from 0 and ids from 1 make the same
# shards 1 to 4.
for first in 0 1; do
  mkdir -p "$tmp/from$first"
  cat > "$tmp/from$first.sh" << EOF
#!/bin/bash
exec $(printf '%q' "$runner") generate --count $count --seed $seed --shard slurm --jobs 1 \\
  --data $(printf '%q' "$sample") --out $(printf '%q' "$tmp/from$first")
EOF
  id=$(sbatch --parsable --array=$first-$((first + tasks - 1)) -c 1 -J kelvo-from$first --chdir="$tmp" \
    -o "$tmp/logs/from$first-task-%a.out" "$tmp/from$first.sh") || fail "sbatch refused the array from $first"
  jobids+=("${id%%;*}")
done
# Done when squeue answers and lists none of the arrays' tasks.
arrays_done() {
  local id queue
  queue=$(squeue -h -o %F 2> /dev/null) || return 1
  for id in "${jobids[@]}"; do
    if grep -qx "$id" <<< "$queue"; then return 1; fi
  done
}
wait_for 600 "the arrays ${jobids[*]} to finish" arrays_done
ran=$((SECONDS - started))

"$runner" generate --count $count --seed $seed --jobs 1 --data "$sample" --out "$tmp/one" 2> "$tmp/logs/one.log" ||
  fail "the one-process run failed"
[ "$(find "$tmp/one" -name '*.tvk' | wc -l)" -eq "$count" ] || fail "one process made other figures than $count"
for first in 0 1; do
  shards=$tmp/from$first
  for ((i = 1; i <= tasks; i++)); do
    [ -f "$shards/manifest.$i-of-$tasks.json" ] ||
      fail "the array from $first: no manifest.$i-of-$tasks.json (task $((first + i - 1)) failed)"
  done
  "$runner" generate --merge "$shards" || fail "generate --merge of the array from $first failed"
  # The merged table and every figure are those of the one process.
  cmp "$tmp/one/figures.csv" "$shards/figures.csv" ||
    fail "the array from $first: the merged figures.csv differs from one process's"
  for f in "$tmp"/one/*.tvk; do
    cmp "$f" "$shards/${f##*/}" || fail "the array from $first: ${f##*/} differs from one process's"
  done
  [ "$(find "$shards" -name '*.tvk' | wc -l)" -eq "$count" ] || fail "the array from $first made other figures than $count"
  grep -q '"of": 1' "$shards/manifest.json" || fail "the array from $first: the merged manifest is not of one whole run"
done
echo "$me: arrays 0-$((tasks - 1)) and 1-$tasks of $count figures on Slurm ($(sinfo -V)) in ${ran} s" \
  "(daemons started, arrays run), merged: the same bytes as one process"
