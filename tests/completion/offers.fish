# SPDX-License-Identifier: MIT
# What the fish completion offers for each command line given, one line each: the line, a tab,
# and the words offered, each as the whole word it makes on the line, separated by blanks.
#
# Usage: fish --no-config offers.fish COMPLETION_FILE... -- LINE...
while test "$argv[1]" != --
    source $argv[1]; or exit 1
    set -e argv[1]
end
set -e argv[1]
for line in $argv
    printf '%s\t' $line
    for offer in (complete -C"$line" | string replace -r -- '\t.*' '')
        printf '%s ' $offer
    end
    printf '\n'
end
