#!/bin/sh
# Writes a man page from a program's --help text:
#   help_to_man.sh PROGRAM SUMMARY OUT
# The text's first line ("Usage: NAME ARGS") becomes the synopsis; a paragraph whose lines are
# indented lists options (the option, two spaces, its description, continued further indented);
# a paragraph beginning "Exit status:" becomes that section; the other paragraphs the description.
set -eu
program=$1 summary=$2 out=$3
name=$(basename "$program")
"$program" --help | awk -v name="$name" -v summary="$summary" '
  function roff(text) {
    gsub(/\\/, "\\e", text); gsub(/-/, "\\-", text)
    if (text ~ /^[.\047]/) text = "\\&" text
    return text
  }
  function flush() {
    if (para == "") return
    if (para ~ /^Exit status:/) { sub(/^Exit status: */, "", para); print ".SH \"EXIT STATUS\"" }
    else if (!described) { print ".SH DESCRIPTION"; described = 1 }
    else print ".PP"
    print roff(para); para = ""
  }
  NR == 1 {
    sub(/^Usage: */, ""); sub("^" name " *", "")
    printf ".TH %s 1 \"\" \"Glimmerkit\" \"User Commands\"\n", toupper(name)
    printf ".SH NAME\n%s \\- %s\n.SH SYNOPSIS\n.B %s\n%s\n", name, summary, name, roff($0)
    next
  }
  /^$/ { flush(); inOptions = 0; next }
  /^  [^ ]/ {
    if (!optionsShown) { flush(); print ".SH OPTIONS"; optionsShown = 1 }
    inOptions = 1
    line = substr($0, 3); split(line, parts, /  +/)
    option = parts[1]; line = substr(line, length(option) + 1); sub(/^ +/, "", line)
    printf ".TP\n.B %s\n%s\n", roff(option), roff(line)
    next
  }
  inOptions { sub(/^ +/, ""); print roff($0); next }
  { para = para == "" ? $0 : para "\n" $0 }
  END { flush() }
' >"$out"
