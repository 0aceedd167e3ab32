#!/usr/bin/env bash
# The README's Slurm job array for real: a one-node Slurm of its own in a
# fresh folder (munged, slurmctld and slurmd in the foreground as children of
# this script, a munge key made here, ports chosen free), the README's array
# script submitted with sbatch --wait over 40 inputs in 4 tasks, then
# submitted again, when every task skips its inputs.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

dir=$(mktemp -d -t lumarin-slurm.XXXXXX)
pids=()
cleanup() {
  local status=$?
  if ((status != 0)); then
    for log in "$dir"/*.out "$dir"/work/*.log; do
      [[ -f $log ]] && { echo "--- $log"; tail -n 20 "$log"; }
    done
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
chmod 700 "$dir"
mkdir -p "$dir/state" "$dir/spool" "$dir/work"

dd if=/dev/urandom of="$dir/munge.key" bs=1024 count=1 status=none
chmod 400 "$dir/munge.key"
munged --foreground --force --key-file="$dir/munge.key" --socket="$dir/munge.socket" \
  --pid-file="$dir/munged.pid" --seed-file="$dir/munge.seed" --log-file="$dir/munged.log" \
  >"$dir/munged.out" 2>&1 &
pids+=($!)

read -r ctld_port node_port < <(python3 -c '
import socket
sockets = [socket.socket() for _ in range(2)]
for s in sockets: s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in sockets))')
user=$(id -un)
cat >"$dir/slurm.conf" <<CONF
ClusterName=lumarin-test
SlurmctldHost=$(hostname -s)
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
MailProg=/bin/true
NodeName=lumarin-node NodeHostname=$(hostname -s) NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN
PartitionName=test Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$dir/slurm.conf

for _ in $(seq 50); do [[ -S $dir/munge.socket ]] && break; sleep 0.1; done
slurmctld -D -i -f "$SLURM_CONF" >"$dir/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N lumarin-node -f "$SLURM_CONF" >"$dir/slurmd.out" 2>&1 &
pids+=($!)
state=
for _ in $(seq 300); do
  state=$(sinfo -h -N -o %T 2>/dev/null || true)
  [[ $state == idle ]] && break
  sleep 0.1
done
[[ $state == idle ]] || { echo "cluster: the Slurm node is '$state', not idle" >&2; exit 1; }

work=$dir/work
make_inputs "$work" 40
example slurm-array >"$work/lumarin-array.sh"
tasks=$(sed -n 's/^#SBATCH --array=0-\([0-9]*\)$/\1/p' "$work/lumarin-array.sh")
tasks=$((tasks + 1))
cd "$work"
submit() { PATH=$batch_dir:$PATH sbatch --wait --quiet lumarin-array.sh; }
submit
check_run "$work" "$tasks" done
rm -rf reports
submit
check_run "$work" "$tasks" skipped
