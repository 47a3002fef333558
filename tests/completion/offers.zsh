# SPDX-License-Identifier: MIT
# What the zsh completion offers for each command line given, one line each: the line, a tab,
# and the words offered, each as the whole word it makes on the line, separated by blanks.
# An interactive zsh on a pseudo-terminal (zpty) loads the completions from FPATH_DIR with
# compinit; compadd is wrapped to print the words it adds after matching, and each line is
# typed with a Tab, then erased.
#
# Usage: zsh -f offers.zsh FPATH_DIR LINE...
zmodload zsh/zpty || exit 1
zpty shell zsh -f -i
zpty -w shell "PS1='' RPS1=''; fpath=(${(q)1} \$fpath); autoload -U compinit; compinit -u -D"
zpty -w shell 'zstyle ":completion:*" list-prompt ""; zstyle ":completion:*" menu no; LISTMAX=100000'
# Each word added is printed with the prefixes compadd puts before it (-P, -p and what compset
# moved into IPREFIX) and the suffix it puts after it (-S). Calls that only ask which words would match (-O, -A, -D) are passed on.
zpty -w shell 'compadd() {
  local -a got; local shown= hidden= suffix= k
  for (( k = 1; k < $#; k++ )); do
    case $@[k] in
      (--) break ;;
      (-O|-A|-D) builtin compadd "$@"; return ;;
      (-P) shown=$@[k+1] ;;
      (-p) hidden=$@[k+1] ;;
      (-S) suffix=$@[k+1] ;;
    esac
  done
  builtin compadd -O got "$@"
  for k in $got; do print -r -- "<OFFER>$IPREFIX$shown$hidden$k$suffix"; done
  builtin compadd "$@"
}'
# Tab completes and then says so; the next keys are typed only then, as zsh gives up a
# completion when keys are waiting.
zpty -w shell '_tab_complete() { _main_complete; print -r -- "<DO""NE>"; }'
zpty -w shell 'zle -C tab-complete complete-word _tab_complete; bindkey "^I" tab-complete'
zpty -w shell 'print -r -- "<RE""ADY>"'
zpty -r shell out '*<READY>*' || exit 1
shift
for line in "$@"; do
  zpty -n -w shell "$line"$'\t'
  zpty -r shell out '*<DONE>*' || exit 1
  zpty -n -w shell $'\C-u'
  zpty -w shell 'print -r -- "<E""ND>"'
  zpty -r shell rest '*<END>*' || exit 1
  offers=(${(u)${(M)${(f)"$(print -r -- ${out//$'\r'/})"}:#*<OFFER>*}})
  offers=(${offers##*<OFFER>})
  offers=(${offers%%$'\e'*})
  print -rn -- "$line"$'\t'
  for offer in $offers; do print -rn -- "$offer "; done
  print
done
zpty -d shell
