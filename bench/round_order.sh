# Sourced by the benchmarks that run several commands in rounds.
#
# round_order ROUND KEY...: prints the keys in an order drawn for that round,
# the same for the same round every time. What one command leaves behind (in
# the caches, in the kernel's tables, on the way to the disk) the next one
# may pay for; in a fixed or rotated order each command always follows the
# same one, and a comparison of two of them can come out 20 % apart for
# that alone.
round_order() {
  local round=$1
  shift
  local keys=("$@") i j swap
  RANDOM=$((round + 1))
  for ((i = ${#keys[@]} - 1; i > 0; i--)); do
    j=$((RANDOM % (i + 1)))
    swap=${keys[i]}
    keys[i]=${keys[j]}
    keys[j]=$swap
  done
  echo "${keys[@]}"
}
