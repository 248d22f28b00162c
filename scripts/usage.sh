# Sourced by the scripts: their usage is their head comment (the lines after the first that
# start with '#'), printed by `usage` for --help, and `refuse` for a bad argument.
usage() {
  sed -n '2,${/^#/!q;s/^# \{0,1\}//p}' "$0"
}
refuse() {
  echo "$(basename "$0"): $1 (--help for the usage)" >&2
  exit 2
}
